#pragma once
// What a rope needs from the component that splits it when it is cut; that component sits on the rope's
// scene object next to LineCollision.

#include "platform/runtime/Math.h"

namespace Orvo::Entity::Line {

class ILineCutter {
public:
    virtual ~ILineCutter() = default;
    /// Splits the drawn rope at `cutPoint` (world).
    virtual void CutLine(rt::Vec3 cutPoint) = 0;
};

} // namespace Orvo::Entity::Line

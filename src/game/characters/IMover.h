#pragma once

#include "platform/runtime/Math.h"

namespace rt {
class CharacterController;
}

namespace Orvo::Actions::Movement {

/// Something that moves a character: its controller and one frame of movement in a direction.
class IMover {
public:
    virtual ~IMover() = default;
    virtual rt::CharacterController* MovementComponent() const = 0;
    virtual void MoveTo(rt::Vec3 data) = 0;
};

} // namespace Orvo::Actions::Movement

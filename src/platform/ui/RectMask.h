#pragma once
// Clips everything below its object to its rectangle (a bar sliding inside a frame).

#include "platform/runtime/Component.h"

namespace rt {

class RectMask : public Component {
public:
    RT_CLONEABLE(RectMask)
    RectMask() = default;
    RectMask(const RectMask&) = default;
};

} // namespace rt

#pragma once
// The post the field generator places.

#include "game/posts/RopeWrapperBase.h"

namespace Orvo {

class DefaultRopeWrapper : public RopeWrapperBase {
public:
    DefaultRopeWrapper() = default;
    RT_CLONEABLE(DefaultRopeWrapper)
    DefaultRopeWrapper(const DefaultRopeWrapper& o) : RopeWrapperBase(o) {}
};

} // namespace Orvo

#pragma once
// Puts a theme's ground on the ground layer, where the closest-post query and the characters look for it.

#include "platform/render/Renderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class WrapperGround : public rt::Component {
public:
    /// The renderer on the same object, taken at creation.
    rt::Ref<rt::Renderer> renderer;

    void Awake() override;

    WrapperGround() = default;
    RT_CLONEABLE(WrapperGround)
    WrapperGround(const WrapperGround& o) : rt::Component(o) {}
};

} // namespace Orvo

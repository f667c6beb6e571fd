#pragma once
// The root of a theme: its ground, the posts placed in it, and layout anchors.

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"

namespace Orvo {

class RopeWrapperBase;
class WrapperGround;

class ThemeMain : public rt::Component {
public:
    rt::Ref<WrapperGround> wrapperGround;
    /// Posts placed in the theme; the spawner turns copies of them into live posts.
    std::vector<rt::Ref<RopeWrapperBase>> wrappers;
    std::vector<rt::Ref<rt::Transform>> pivots;

    /// Looked up again among the descendants while not known.
    WrapperGround* GetWrapperGround();

    void Awake() override;
    /// Again once every model of the theme has built its renderers.
    void Start() override { SwitchOffShadows(); }

    RT_CLONEABLE(ThemeMain)
    ThemeMain() = default;
    ThemeMain(const ThemeMain&) = default;
    void RemapReferences(const rt::CloneMap& map) override;

private:
    void SwitchOffShadows();
};

} // namespace Orvo

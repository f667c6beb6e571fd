/*
 * Prepares a theme's root by resolving its ground and turning off shadow casting below it, and
 * keeps its references valid when the theme is cloned.
 */
#include "game/presentation/ThemeMain.h"

#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrapperGround.h"
#include "platform/assets/Registry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

WrapperGround* ThemeMain::GetWrapperGround() {
    // A reference set in the content wins; the search, which includes inactive children, runs only
    // while there is none.
    if (!wrapperGround) wrapperGround = GetComponentInChildren<WrapperGround>(true);
    return wrapperGround.Get();
}

void ThemeMain::Awake() {
    GetWrapperGround();
    SwitchOffShadows();
}

// Copied references still point into the source theme, so each is exchanged for its counterpart in
// the clone.
void ThemeMain::RemapReferences(const rt::CloneMap& map) {
    wrapperGround = map.Map(wrapperGround);
    for (auto& w : wrappers)
        w = map.Map(w);
    for (auto& p : pivots)
        p = map.Map(p);
}

void ThemeMain::SwitchOffShadows() {
    // Scenery casts no shadows.
    for (rt::MeshRenderer* r : GetComponentsInChildren<rt::MeshRenderer>(true))
        r->shadowCasting = false;
}

RT_REGISTER_COMPONENT(ThemeMain, [](rt::ContentReader& r, ThemeMain& c) {
    r.Reference("wrapperGround", c.wrapperGround);
    r.References("wrappers", c.wrappers);
    r.References("pivots", c.pivots);
});

} // namespace Orvo

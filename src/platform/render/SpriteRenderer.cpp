/*
 * Bounds a sprite with a cube centred on it, taking the larger of y and z scale to suit both
 * facings.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/runtime/GameObject.h"

namespace rt {

Bounds SpriteRenderer::bounds() const {
    Vec3 s = transform().lossyScale();
    float r = 0.5f * std::fmax(size.x * std::fabs(s.x), size.y * std::fmax(std::fabs(s.y), std::fabs(s.z)));
    Vec3 c = transform().position();
    return {c - Vec3{r, r, r}, c + Vec3{r, r, r}};
}

} // namespace rt

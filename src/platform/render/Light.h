#pragma once
// The scene's directional light (the sun): it shines along its object's forward axis, with a soft ambient
// term so that faces turned away stay bright, and casts the shadow map.

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Light : public Component {
public:
    Rgba color = Rgba::White();
    float intensity = 1.0f;
    /// Light every surface receives from all around.
    Rgba ambientColor{0.55f, 0.58f, 0.65f, 1.0f};
    bool shadows = true;
    /// How dark a full shadow is, 0..1.
    float shadowStrength = 0.45f;

    /// Unit vector the light travels along (world).
    Vec3 direction() const { return transform().forward(); }
    /// The first enabled light of the current engine, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

    RT_CLONEABLE(Light)
    Light() = default;
    Light(const Light& o)
        : Component(o), color(o.color), intensity(o.intensity), ambientColor(o.ambientColor),
          shadows(o.shadows), shadowStrength(o.shadowStrength) {}
};

} // namespace rt

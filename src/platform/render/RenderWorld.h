#pragma once
// The engine's lists of what can be drawn: renderers, cameras, lights, kept up to date by the components
// themselves as they are enabled and disabled, so a frame never searches the scene for them.

#include <cstdint>
#include <vector>

#include "platform/runtime/Engine.h"

namespace rt {

class Renderer;
class Camera;
class Light;

/// A list entry's position, kept by the listed component. Copies start unlisted.
struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

class RenderWorld : public Subsystem {
public:
    explicit RenderWorld(Engine&) {}

    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);

    /// Enabled renderers on active objects, in no particular order.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }

    /// The first enabled camera, or null.
    Camera* MainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    /// The first enabled light, or null.
    Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

    /// The current engine's render world.
    static RenderWorld& Get() { return Engine::Current().Get<RenderWorld>(); }

private:
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
};

} // namespace rt

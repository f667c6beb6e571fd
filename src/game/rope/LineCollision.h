#pragma once
// The rope's collision body: every frame the drawn rope is baked into the rope's mesh collider, and late in
// the frame a box is moved to the rope's end at the character, where touching one's own rope does not count.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"
#include "platform/runtime/Ref.h"

namespace rt {
class LineRenderer;
class MeshCollider;
class BoxCollider;
class Camera;
} // namespace rt

namespace Orvo {

class CharacterLineHandler;

class LineCollision : public rt::Component {
public:
    rt::Ref<rt::LineRenderer> line;
    /// The component on this object that splits the rope when it is cut (one implementing ILineCutter), if
    /// any.
    rt::Ref<rt::Component> lineCutter;
    /// The rope's body (set in the scene; the first on this object otherwise).
    rt::Ref<rt::MeshCollider> meshCollider;
    /// The box at the rope's end: the first box collider on this object or below.
    rt::Ref<rt::BoxCollider> lastPointCollider;
    /// The rope's owner; set by the owner at its creation.
    rt::Ref<CharacterLineHandler> lineHandler;
    rt::Ref<rt::Camera> mainCamera;
    bool isCut = false;

    /// True when `point` lies inside the world-aligned bounds of the end box.
    bool IsInsideLastPointCollider(rt::Vec3 point) const;
    /// Cuts this rope at `cutPoint`; only the first call has an effect.
    void BreakRope(rt::Vec3 cutPoint);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// Baked into every frame; one mesh kept for the rope's life so baking reuses its storage.
    rt::MeshPtr body_ = std::make_shared<rt::Mesh>();
};

} // namespace Orvo

/*
 * Keeps a rope's collision shapes in step with its drawn line and passes a cut on. Update bakes
 * the line into the mesh; LateUpdate places the end box from the line's last position and the
 * owner's last point. Both do nothing until the owner, the renderer and their own collider are
 * present. BreakRope tells the owner first, then the cutter found in Awake.
 */
#include "game/rope/LineCollision.h"

#include "game/rope/CharacterLineHandler.h"
#include "game/rope/ILineCutter.h"
#include "platform/assets/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void LineCollision::Awake() {
    line = GetComponent<rt::LineRenderer>();
    lineCutter = nullptr;
    // ILineCutter is not a component type, so the components are searched by cast. The first live
    // match is kept as a component reference, and BreakRope casts it back.
    for (const auto& c : gameObject().components())
        if (c->IsAlive() && dynamic_cast<Entity::Line::ILineCutter*>(c.get())) {
            lineCutter = c.get();
            break;
        }
    if (!meshCollider) meshCollider = GetComponent<rt::MeshCollider>();
    lastPointCollider = GetComponentInChildren<rt::BoxCollider>(true);
    mainCamera = rt::Camera::main();
}

void LineCollision::Update() {
    const CharacterLineHandler* handler = lineHandler.Get();
    rt::LineRenderer* renderer = line.Get();
    rt::MeshCollider* body = meshCollider.Get();
    // A single point makes no segment to bake; the mesh then keeps its last shape.
    if (!handler || !renderer || !body || handler->GetRopePointCount() <= 1) return;
    // The camera may come to life after the rope.
    if (!mainCamera) mainCamera = rt::Camera::main();
    renderer->BakeShape(*body_, mainCamera.Get(), true);
    // Handing the mesh over again marks the body as new, so contacts with it start afresh every frame.
    body->SetSharedMesh(body_);
}

void LineCollision::LateUpdate() {
    const CharacterLineHandler* handler = lineHandler.Get();
    const rt::LineRenderer* renderer = line.Get();
    rt::BoxCollider* box = lastPointCollider.Get();
    if (!handler || !renderer || !box || renderer->positionCount() < 1 || handler->GetRopePointCount() < 1)
        return;
    const rt::Vec3 end = renderer->GetPosition(renderer->positionCount() - 1);
    const rt::Vec3 d = handler->GetLastPoint().dir;
    rt::Transform& t = box->transform();
    // One unit back from the rope's end: end (5, 0, 0) with direction (2, 0, 0) puts the box at
    // (4, 0, 0).
    t.SetPosition(end - d.Normalized());
    // A zero direction gives nothing to look along, so the box keeps its previous rotation.
    if (d != rt::Vec3{}) t.SetRotation(rt::Quat::LookRotation(d));
}

bool LineCollision::IsInsideLastPointCollider(rt::Vec3 point) const {
    const rt::BoxCollider* box = lastPointCollider.Get();
    return box && box->bounds().Contains(point);
}

void LineCollision::BreakRope(rt::Vec3 cutPoint) {
    if (isCut) return;
    // Set before the calls below, so a cut reported again from within them returns at once.
    isCut = true;
    if (CharacterLineHandler* handler = lineHandler.Get()) handler->OnLineCut();
    if (auto* cutter = dynamic_cast<Entity::Line::ILineCutter*>(lineCutter.Get())) cutter->CutLine(cutPoint);
}

RT_REGISTER_COMPONENT(LineCollision, [](rt::ContentReader& r, LineCollision& c) {
    r.Reference("meshCollider", c.meshCollider);
});

} // namespace Orvo

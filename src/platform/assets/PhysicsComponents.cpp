// Content loaders of the collision module's components (the module itself cannot see the asset layer).

#include "platform/assets/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace rt {

namespace {

void ReadCollider(ContentReader& r, Collider& c) {
    bool trigger = c.isTrigger();
    r.Field("isTrigger", trigger);
    c.SetIsTrigger(trigger);
}

// Reads a field through a collider's getter and setter pair.
template <class T, class C, class Get, class Set>
void Property(ContentReader& r, const char* name, C& c, Get get, Set set) {
    T v = (c.*get)();
    r.Field(name, v);
    (c.*set)(v);
}

} // namespace

RT_REGISTER_COMPONENT(BoxCollider, [](ContentReader& r, BoxCollider& c) {
    ReadCollider(r, c);
    Property<Vec3>(r, "center", c, &BoxCollider::center, &BoxCollider::SetCenter);
    Property<Vec3>(r, "size", c, &BoxCollider::size, &BoxCollider::SetSize);
});

RT_REGISTER_COMPONENT(SphereCollider, [](ContentReader& r, SphereCollider& c) {
    ReadCollider(r, c);
    Property<Vec3>(r, "center", c, &SphereCollider::center, &SphereCollider::SetCenter);
    Property<float>(r, "radius", c, &SphereCollider::radius, &SphereCollider::SetRadius);
});

RT_REGISTER_COMPONENT(CapsuleCollider, [](ContentReader& r, CapsuleCollider& c) {
    ReadCollider(r, c);
    Property<Vec3>(r, "center", c, &CapsuleCollider::center, &CapsuleCollider::SetCenter);
    Property<float>(r, "radius", c, &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    Property<float>(r, "height", c, &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    int direction = c.direction();
    r.Enum("direction", direction, {"x", "y", "z"});
    c.SetDirection(direction);
});

// The mesh of a mesh collider is made at run time (rope bodies, areas); content sets only the switch.
RT_REGISTER_COMPONENT(MeshCollider, [](ContentReader& r, MeshCollider& c) { ReadCollider(r, c); });

RT_REGISTER_COMPONENT(CharacterController, [](ContentReader& r, CharacterController& c) {
    Property<Vec3>(r, "center", c, &CharacterController::center, &CharacterController::SetCenter);
    Property<float>(r, "radius", c, &CharacterController::radius, &CharacterController::SetRadius);
    Property<float>(r, "height", c, &CharacterController::height, &CharacterController::SetHeight);
    r.Field("slopeLimit", c.slopeLimit);
    r.Field("stepOffset", c.stepOffset);
    r.Field("skinWidth", c.skinWidth);
    r.Field("minMoveDistance", c.minMoveDistance);
});

} // namespace rt

/*
 * Offers physics queries as free functions, so that callers need no reference to the world. Each
 * function in the Physics namespace looks up the current engine's PhysicsWorld and forwards to it,
 * at most reshaping the arguments or supplying the result container. The accessors ahead of them
 * lead from a reported collider to its object or transform and give null when there is no
 * collider.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"

namespace rt {

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
GameObject* Collision::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* ControllerColliderHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

namespace Physics {

namespace {
// Looked up on every call and not kept, so a query goes to whichever engine is current at that
// moment.
PhysicsWorld& World() {
    return Engine::Current().Get<PhysicsWorld>();
}
} // namespace

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QTI q) {
    // With no hit to fill in, a yes or no is enough, so this takes the world's any-hit query.
    return World().RaycastAny(origin, direction, maxDistance, layerMask, {}, q);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QTI q) {
    std::vector<RaycastHit> out;
    World().RaycastAll(origin, direction, out, maxDistance, layerMask, q);
    return out;
}

// Writes into the caller's vector, whose storage can serve again on the next call, where
// RaycastAll starts from a new one each time.
int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& results, float maxDistance,
                    int layerMask, QTI q) {
    return World().RaycastAll(origin, direction, results, maxDistance, layerMask, q);
}

bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, QTI q) {
    Vec3 d = end - start;
    float len = d.Magnitude();
    // Equal ends have no direction, so nothing is hit and hit is left untouched. Otherwise the
    // segment becomes a unit ray limited to its own length: from the origin to (3, 0, 4), len is 5
    // and the direction (0.6, 0, 0.8).
    if (len <= 0) return false;
    return World().Raycast(start, d / len, hit, len, layerMask, q);
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                QTI q) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                      int layerMask, QTI q) {
    std::vector<RaycastHit> out;
    World().SphereCastAll(origin, radius, direction, out, maxDistance, layerMask, q);
    return out;
}

int SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::vector<RaycastHit>& results,
                       float maxDistance, int layerMask, QTI q) {
    return World().SphereCastAll(origin, radius, direction, results, maxDistance, layerMask, q);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask, QTI q) {
    std::vector<Collider*> out;
    World().OverlapSphere(center, radius, out, layerMask, q);
    return out;
}

int OverlapSphereNonAlloc(Vec3 center, float radius, std::vector<Collider*>& results, int layerMask, QTI q) {
    return World().OverlapSphere(center, radius, results, layerMask, q);
}

// The pair is handed to the current engine's world, the same place GetIgnoreCollision asks.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}

bool GetIgnoreCollision(const Collider& a, const Collider& b) {
    return World().GetIgnoreCollision(a, b);
}

} // namespace Physics
} // namespace rt

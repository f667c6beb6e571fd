#pragma once
// Queries against the current engine's physics world, in the manner of a static physics API.
//
// Conventions, fixed once for the whole game:
// - Queries hit trigger colliders unless the settings (queriesHitTriggers) or the call say otherwise.
// - Rays and sphere casts meet a mesh triangle only from its front (queriesHitBackfaces false); contacts and
//   the character controller treat meshes as double-sided.
// - A ray or sphere cast starting inside a solid shape (sphere, capsule, box) does not report it; neither
// does
//   SphereCast for a collider the sphere overlaps at its start. SphereCastAll does report those, at distance
//   0, with `point` the collider's point nearest to the origin (the origin itself when it is inside) and
//   `normal` = −direction.
// - The "All" forms list every collider once (its first hit), nearest first, ties by creation order. The
//   NonAlloc forms write into the caller's vector (cleared first), for per-frame callers.

#include <limits>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"

namespace rt::Physics {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Every layer but "Ignore Raycast" (2).
constexpr int kDefaultRaycastLayers = ~(1 << 2);

using QTI = QueryTriggerInteraction;

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers, QTI q = QTI::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers, QTI q = QTI::UseGlobal);
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers, QTI q = QTI::UseGlobal);
int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& results,
                    float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                    QTI q = QTI::UseGlobal);
/// The first collider on the segment from `start` to `end`.
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
              QTI q = QTI::UseGlobal);
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                int layerMask = kDefaultRaycastLayers, QTI q = QTI::UseGlobal);
std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                      QTI q = QTI::UseGlobal);
int SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::vector<RaycastHit>& results,
                       float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                       QTI q = QTI::UseGlobal);
/// Colliders sharing a point with the sphere, by creation order.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = ~0, QTI q = QTI::UseGlobal);
int OverlapSphereNonAlloc(Vec3 center, float radius, std::vector<Collider*>& results, int layerMask = ~0,
                          QTI q = QTI::UseGlobal);

/// Makes the character controller pass through `b` (and the two raise no contact events), or undoes it.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
bool GetIgnoreCollision(const Collider& a, const Collider& b);

} // namespace rt::Physics

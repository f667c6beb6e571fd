#pragma once
// The record of one query hit.

#include "platform/runtime/Math.h"

namespace rt {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{};       ///< where the ray (or the swept sphere) meets the collider's surface, world
    Vec3 normal{};      ///< surface normal there, unit, world
    float distance = 0; ///< along the query direction, world units; 0 for a sweep's initial overlap
    Collider* collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

} // namespace rt

#pragma once
// What the physics step and the character controller report to components.

#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

class Collider;
class CharacterController;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{};         ///< world position of the contact
    Vec3 normal{};        ///< unit, pointing from the other collider towards this one
    float separation = 0; ///< negative when the shapes interpenetrate, world units
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A new contact between two solid colliders, as seen from one of them.
struct Collision {
    Collider* collider = nullptr; ///< the other collider
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[size_t(i)]; }
};

/// A collider the character controller touched while moving.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{};         ///< world contact point on the collider
    Vec3 normal{};        ///< unit, from the collider towards the controller
    Vec3 moveDirection{}; ///< unit direction of the Move
    float moveLength = 0; ///< length of the Move's displacement, world units

    GameObject* gameObject() const;
    Transform* transform() const;
};

} // namespace rt

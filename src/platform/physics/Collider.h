#pragma once
// Base of every collider: a shape on a scene object, on the object's physics layer, following its transform.
// Enabled colliders of active objects are registered with the engine's PhysicsWorld.

#include <cstdint>

#include "platform/physics/Shapes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class PhysicsWorld;
class TriangleBvh;
class MeshCollider;

enum class ShapeKind { Sphere, Capsule, Box, Mesh };

/// A collider's shape in world space, recomputed when its transform or its fields change.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 a{}, b{};                      ///< sphere: centre a; capsule: the core segment a–b
    float radius = 0;                   ///< sphere and capsule
    shapes::Box box;                    ///< box
    const MeshCollider* mesh = nullptr; ///< mesh: the collider, whose tree is built when first asked for
    Mat4 toWorld, toLocal;              ///< mesh
    float localInflate = 1;             ///< mesh: a world distance times this bounds it in mesh space
    Bounds bounds;                      ///< world axis-aligned bounds

    /// Mesh: the triangles in the mesh's own space, built on the first call after the mesh changed (most
    /// meshes are never queried between changes); null for the other kinds.
    const TriangleBvh* Tree() const;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    /// Switching starts every contact of this collider afresh.
    void SetIsTrigger(bool value);
    /// World axis-aligned bounds.
    Bounds bounds() const { return shape().bounds; }
    /// The object's physics layer.
    int layer() const;
    /// World-space shape, brought up to date with the transform first.
    const ColliderShape& shape() const;
    /// Unique per collider of the process, growing with creation; orders results and keys pairs.
    uint64_t colliderId() const { return id_; }
    /// Grows whenever contacts with this collider must start afresh (trigger switch, mesh replacement).
    uint32_t contactEpoch() const { return epoch_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    Collider(const Collider& o);
    /// Computes the world shape from the transform and the collider's fields.
    virtual void ComputeShape(ColliderShape& out) const = 0;
    /// A field changed: recompute the shape before the next use.
    void ShapeChanged();
    /// Contacts must start afresh.
    void RestartContacts() { ++epoch_; }
    /// True when the shape must be recomputed although neither the transform nor a field changed.
    virtual bool Stale() const { return false; }
    /// Set by CharacterController: controllers report touches through OnControllerColliderHit, not
    /// OnCollisionEnter.
    bool isCharacterController_ = false;

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    /// Recomputes the shape when needed; true when it did.
    bool Refresh() const;

    bool isTrigger_ = false;
    uint64_t id_ = 0;
    uint32_t epoch_ = 0;
    mutable ColliderShape shape_;
    mutable uint64_t shapeRevision_ = ~0ull; ///< transform revision the shape was computed for
    mutable bool shapeDirty_ = true;
    mutable uint64_t shapeVersion_ = 0; ///< grows with every recomputation

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    size_t slot_ = 0;
    uint64_t gridVersion_ = ~0ull;
    int cell0x_ = 0, cell0z_ = 0, cell1x_ = -1, cell1z_ = -1;
    bool big_ = false;
    bool dirtyQueued_ = false;
    mutable uint32_t stamp_ = 0;
    uint32_t characterTag_ = 0; ///< which character hierarchy it belongs to during a step (0: none)
    uint32_t characterStep_ = 0;
};

} // namespace rt

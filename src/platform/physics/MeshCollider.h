#pragma once
// A triangle mesh, double-sided for contacts and one-sided for casts (see Physics.h). The mesh may be
// replaced at any time; its bounds follow at once, its acceleration structure is rebuilt when first needed
// after the mesh or its Revision() changed (an area's raised copies change with every capture and are
// rarely queried).

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/runtime/Mesh.h"
#include "platform/runtime/Ref.h"

namespace rt {

class MeshCollider : public Collider {
public:
    const MeshPtr& sharedMesh() const { return mesh_; }
    /// Replacing the mesh (even with the same one) starts this collider's contacts afresh.
    void SetSharedMesh(MeshPtr mesh);
    /// A collider whose mesh this one's often is turned over (the same vertices, every triangle with its
    /// first two corners swapped): whenever it is, this collider copies that one's tree turned instead of
    /// building its own. Any other mesh is built as usual.
    void ShareTreeWith(Ref<MeshCollider> turnedFrom) { turnedFrom_ = turnedFrom; }
    /// The tree of the current mesh, built first if the mesh changed since the last build.
    const TriangleBvh& Tree() const;

    RT_CLONEABLE(MeshCollider)
    MeshCollider() = default;
    MeshCollider(const MeshCollider& o) : Collider(o), mesh_(o.mesh_) {}

protected:
    void ComputeShape(ColliderShape& out) const override;
    bool Stale() const override;

private:
    void EnsureTree() const;

    MeshPtr mesh_;
    Ref<MeshCollider> turnedFrom_; ///< not copied with the collider
    mutable TriangleBvh bvh_;
    mutable MeshPtr built_; ///< the mesh the structure was built from (kept so its address stays unique)
    mutable uint64_t builtRevision_ = 0;
    mutable MeshPtr shaped_; ///< the mesh the shape's bounds were taken from
    mutable uint64_t shapedRevision_ = 0;
};

} // namespace rt

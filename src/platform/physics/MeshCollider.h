#pragma once
// A triangle mesh, double-sided for contacts and one-sided for casts (see Physics.h). The mesh may be
// replaced at any time; its acceleration structure is rebuilt when the mesh or its Revision() changes.

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/runtime/Mesh.h"

namespace rt {

class MeshCollider : public Collider {
public:
    const MeshPtr& sharedMesh() const { return mesh_; }
    /// Replacing the mesh (even with the same one) starts this collider's contacts afresh.
    void SetSharedMesh(MeshPtr mesh);

    RT_CLONEABLE(MeshCollider)
    MeshCollider() = default;
    MeshCollider(const MeshCollider& o) : Collider(o), mesh_(o.mesh_) {}

protected:
    void ComputeShape(ColliderShape& out) const override;
    bool Stale() const override;

private:
    MeshPtr mesh_;
    mutable TriangleBvh bvh_;
    mutable MeshPtr built_; ///< the mesh the structure was built from (kept so its address stays unique)
    mutable uint64_t builtRevision_ = 0;
};

} // namespace rt

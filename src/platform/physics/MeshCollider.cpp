#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"

namespace rt {

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    RestartContacts();
    ShapeChanged();
}

bool MeshCollider::Stale() const {
    return mesh_ != built_ || (mesh_ && mesh_->Revision() != builtRevision_);
}

void MeshCollider::EnsureTree() const {
    if (!Stale()) return;
    const MeshCollider* source = turnedFrom_.Get();
    if (!mesh_) {
        bvh_.Clear();
    } else if (source && source != this && source->mesh_ && mesh_->IsTurnedOver(*source->mesh_)) {
        source->EnsureTree();
        bvh_.BuildTurned(source->bvh_);
    } else {
        bvh_.Build(*mesh_);
    }
    built_ = mesh_;
    builtRevision_ = mesh_ ? mesh_->Revision() : 0;
}

void MeshCollider::ComputeShape(ColliderShape& out) const {
    EnsureTree();
    const Transform& t = transform();
    out.kind = ShapeKind::Mesh;
    out.bvh = &bvh_;
    out.toWorld = t.localToWorldMatrix();
    out.toLocal = out.toWorld.Inverse();
    Vec3 s = t.lossyScale();
    float minScale = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out.localInflate = minScale > 1e-6f ? 1.0f / minScale : 1e6f;
    if (bvh_.empty()) {
        Vec3 p = t.position();
        out.bounds = {p, p};
        return;
    }
    const Bounds& lb = bvh_.bounds();
    for (int i = 0; i < 8; ++i) {
        Vec3 p{i & 1 ? lb.max.x : lb.min.x, i & 2 ? lb.max.y : lb.min.y, i & 4 ? lb.max.z : lb.min.z};
        Vec3 w = out.toWorld.MultiplyPoint(p);
        if (i == 0)
            out.bounds = {w, w};
        else
            out.bounds.Encapsulate(w);
    }
}

} // namespace rt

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
    if (mesh_ == built_ && (!mesh_ || mesh_->Revision() == builtRevision_)) return;
    const MeshCollider* source = turnedFrom_.Get();
    if (!mesh_) {
        bvh_.Clear();
    } else if (source && source != this && source->mesh_ && IsTurnedCopy(*mesh_, *source->mesh_)) {
        source->EnsureTree();
        bvh_.BuildTurned(source->bvh_);
    } else {
        bvh_.Build(*mesh_);
    }
    built_ = mesh_;
    builtRevision_ = mesh_ ? mesh_->Revision() : 0;
}

bool MeshCollider::IsTurnedCopy(const Mesh& mesh, const Mesh& of) {
    if (mesh.vertices.size() != of.vertices.size() || mesh.SubMeshCount() != of.SubMeshCount()) return false;
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        if (!mesh.vertices[i].ExactlyEquals(of.vertices[i])) return false;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<int>& a = mesh.GetTriangles(s);
        const std::vector<int>& b = of.GetTriangles(s);
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i + 2 < a.size(); i += 3)
            if (a[i] != b[i + 1] || a[i + 1] != b[i] || a[i + 2] != b[i + 2]) return false;
        // A trailing part of a triangle is skipped by the build either way, but must match to be the same
        // mesh.
        for (size_t i = a.size() / 3 * 3; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
    }
    return true;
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

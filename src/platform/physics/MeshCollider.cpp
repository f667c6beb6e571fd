/*
 * Gives a mesh collider its world bounds separately from its triangle tree. ComputeShape needs
 * only the bounds of the vertices, so replacing a mesh stays cheap, while EnsureTree builds the
 * tree when a query first asks through Tree(). Each of the two remembers the mesh pointer and
 * revision it was made from, which reveals both a replaced mesh and one edited in place.
 */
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
    return mesh_ != shaped_ || (mesh_ && mesh_->Revision() != shapedRevision_);
}

const TriangleBvh* ColliderShape::Tree() const {
    return mesh ? &mesh->Tree() : nullptr;
}

const TriangleBvh& MeshCollider::Tree() const {
    EnsureTree();
    return bvh_;
}

void MeshCollider::EnsureTree() const {
    if (mesh_ == built_ && (!mesh_ || mesh_->Revision() == builtRevision_)) return;
    const MeshCollider* source = turnedFrom_.Get();
    if (!mesh_) {
        bvh_.Clear();
    } else if (source && source != this && source->mesh_ && mesh_->IsTurnedOver(*source->mesh_)) {
        // The source's tree may itself be out of date, and a turned copy would inherit that, so it
        // is brought up to date first.
        source->EnsureTree();
        bvh_.BuildTurned(source->bvh_);
    } else {
        bvh_.Build(*mesh_);
    }
    built_ = mesh_;
    builtRevision_ = mesh_ ? mesh_->Revision() : 0;
}

namespace {
/// The bounds of the mesh's vertices (the mesh's own when they are current, else a plain pass the compiler
/// vectorises); false without triangles. The tree's own bounds can only be smaller (vertices no triangle
/// uses), so the shape never misses it.
bool VertexBounds(const Mesh& mesh, Bounds& out) {
    const std::vector<Vec3>& v = mesh.vertices;
    bool anyTriangle = false;
    for (int s = 0; s < mesh.SubMeshCount() && !anyTriangle; ++s)
        anyTriangle = mesh.GetTriangles(s).size() >= 3;
    if (!anyTriangle || v.empty()) return false;
    if (mesh.BoundsCurrent()) {
        out = mesh.GetBounds();
        return true;
    }
    float lx = v[0].x, ly = v[0].y, lz = v[0].z, hx = lx, hy = ly, hz = lz;
    for (const Vec3& p : v) {
        lx = p.x < lx ? p.x : lx, ly = p.y < ly ? p.y : ly, lz = p.z < lz ? p.z : lz;
        hx = p.x > hx ? p.x : hx, hy = p.y > hy ? p.y : hy, hz = p.z > hz ? p.z : hz;
    }
    out = {{lx, ly, lz}, {hx, hy, hz}};
    return true;
}
} // namespace

void MeshCollider::ComputeShape(ColliderShape& out) const {
    // Recorded ahead of the early return below, so that a collider without triangles does not look
    // stale on every query.
    shaped_ = mesh_;
    shapedRevision_ = mesh_ ? mesh_->Revision() : 0;
    const Transform& t = transform();
    out.kind = ShapeKind::Mesh;
    out.mesh = this;
    out.toWorld = t.localToWorldMatrix();
    out.toLocal = out.toWorld.Inverse();
    Vec3 s = t.lossyScale();
    float minScale = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The smallest scale stretches a world distance most on its way into mesh space: scales 2, 0.5
    // and 1 give 2. A near-zero scale gets 1e6 instead of a division by zero.
    out.localInflate = minScale > 1e-6f ? 1.0f / minScale : 1e6f;
    Bounds lb;
    if (!mesh_ || !VertexBounds(*mesh_, lb)) {
        Vec3 p = t.position();
        out.bounds = {p, p};
        return;
    }
    // Bits 0 to 2 of i pick max over min for x, y and z, so 5 is max x, min y, max z. Rotation can
    // make any corner the extreme one, hence all eight.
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

/*
 * Finds the sibling filter, caching it once found, and derives the world bounds from its mesh;
 * without a mesh they shrink to a point at the object's position.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/runtime/GameObject.h"

namespace rt {

MeshFilter* MeshRenderer::filter() const {
    if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
    return filter_.Get();
}

Mesh* MeshRenderer::drawnMesh() const {
    MeshFilter* f = filter();
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = drawnMesh();
    if (!m) return {transform().position(), transform().position()};
    return TransformBounds(m->GetBounds(), transform().localToWorldMatrix());
}

} // namespace rt

#pragma once
// Draws the mesh of the MeshFilter on the same object, one material per sub-mesh.

#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Ref.h"

namespace rt {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}

    /// The filter on the same object, or null.
    MeshFilter* filter() const;
    /// The mesh drawn, or null.
    Mesh* drawnMesh() const;
    Bounds bounds() const override;

    RT_CLONEABLE(MeshRenderer)
    MeshRenderer(const MeshRenderer& o) : Renderer(o) {}

private:
    mutable Ref<MeshFilter> filter_;
};

} // namespace rt

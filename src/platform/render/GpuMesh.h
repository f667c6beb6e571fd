#pragma once
// A mesh as a render back end holds it: index ranges per sub-mesh and the box around the vertices it took.
// The draw list asks a MeshSource for these; the GL back end uploads buffers, the null back end only counts.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace rt {

struct GpuMesh {
    struct Range {
        int first = 0, count = 0; ///< into the mesh's index buffer
    };
    std::vector<Range> subMeshes;
    int triangles = 0;
    /// Box around the uploaded vertices (the mesh's own bounds may be stale if only its vertices changed).
    Bounds bounds;
};

/// What a back end uploads of a mesh.
struct MeshUpload {
    /// Position and texture coordinate per vertex: x, y, z, u, v.
    std::vector<float> vertices;
    /// Triangles of every sub-mesh in turn; triangles with an index outside the vertices are left out.
    std::vector<uint32_t> indices;
};

/// Fills `upload` from `mesh` and sets `gpu`'s ranges, triangle count and bounds. The mesh has vertices.
void PrepareMeshUpload(const Mesh& mesh, MeshUpload& upload, GpuMesh& gpu);

/// Where the draw list gets a mesh's back-end form.
class MeshSource {
public:
    virtual ~MeshSource() = default;
    /// The mesh as uploaded (again when it changed since); null when it has no vertices or no sub-mesh.
    virtual const GpuMesh* Prepare(const std::shared_ptr<Mesh>& mesh) = 0;
};

} // namespace rt

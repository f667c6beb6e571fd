#pragma once
// Sweeps the outline of a flat mesh along a series of transforms into a closed solid.

#include <array>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace Orvo::Polygons {

class MeshExtrusion {
public:
    /// One edge of a mesh and the triangles on either side of it.
    class Edge {
    public:
        /// The edge's two vertices, in the direction in which its first triangle runs along it.
        std::array<int, 2> vertexIndex{};
        /// The triangles on either side; both the same when only one triangle uses the edge.
        std::array<int, 2> faceIndex{};
    };

    /// Builds the outline edges of `srcMesh` and extrudes along `extrusion` into `extrudedMesh`.
    static void ExtrudeMesh(const rt::Mesh& srcMesh, rt::Mesh& extrudedMesh,
                            std::span<const rt::Mat4> extrusion, bool invertFaces);
    /// Overwrites `extrudedMesh` (another mesh than the source) with side walls along `edges` through every
    /// matrix, a cap at the first matrix facing like the source and one at the last facing the other way;
    /// `invertFaces` turns every triangle.
    static void ExtrudeMesh(const rt::Mesh& srcMesh, rt::Mesh& extrudedMesh,
                            std::span<const rt::Mat4> extrusion, std::span<const Edge> edges,
                            bool invertFaces);
    /// Whether every matrix of `b` is that of `a` mirrored through the plane y = 0 (on both sides).
    static bool MirroredAcrossGround(std::span<const rt::Mat4> a, std::span<const rt::Mat4> b);
    /// Overwrites `mirrored` (another mesh) with `source` mirrored through the plane y = 0, every triangle
    /// turned so it faces out as before: for an extrusion, what ExtrudeMesh gives along the mirrored matrices
    /// with `invertFaces` the other way (to within rounding of the normals), without a second sweep.
    static void MirrorAcrossGround(const rt::Mesh& source, rt::Mesh& mirrored);
    /// The edges used by exactly one triangle (the outline), in BuildEdges order.
    static std::vector<Edge> BuildManifoldEdges(const rt::Mesh& mesh);
    /// Every distinct edge with its triangles. Triangles with an index outside 0..vertexCount−1 are skipped.
    static std::vector<Edge> BuildEdges(int vertexCount, std::span<const int> triangleArray);
    /// The reference for BuildEdges: per-vertex linked chains of edges, walked for every edge (quadratic for
    /// a vertex shared by many triangles, as in a fan).
    static std::vector<Edge> BuildEdgesLiteral(int vertexCount, std::span<const int> triangleArray);
};

} // namespace Orvo::Polygons

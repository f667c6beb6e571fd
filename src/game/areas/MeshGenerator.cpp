/*
 * Triangulates the outline by x and z alone, then applies the indices to the full 3D points, which
 * works because Vertices2D keeps their order.
 */
#include "game/areas/MeshGenerator.h"

#include "game/areas/Triangulator.h"

namespace Orvo::Polygons {

rt::MeshPtr MeshGenerator::GenerateMesh(rt::MeshPtr msh, std::span<const rt::Vec3> vertices) {
    std::vector<int> triangles = Triangulator::Triangulate(Vertices2D(vertices));
    if (msh) {
        // `vertices` must not view this mesh's own vertex list, as it is read again after the
        // clearing.
        msh->Clear();
    } else {
        msh = std::make_shared<rt::Mesh>();
    }
    msh->vertices.assign(vertices.begin(), vertices.end());
    msh->SetTriangles(std::move(triangles)); // the bounds too: the vertices are in place
    msh->RecalculateNormals();
    return msh;
}

std::vector<rt::Vec2> MeshGenerator::Vertices2D(std::span<const rt::Vec3> vertices) {
    std::vector<rt::Vec2> result;
    result.reserve(vertices.size());
    for (const rt::Vec3& v : vertices)
        result.push_back({v.x, v.z});
    return result;
}

} // namespace Orvo::Polygons

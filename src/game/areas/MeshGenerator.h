#pragma once
// Turns an outline of points into a flat, upward-facing area mesh.

#include <span>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace Orvo::Polygons {

class MeshGenerator {
public:
    /// Fills `msh` (cleared first), or a new mesh when null, with the outline's points as vertices and its
    /// ear-clipped triangles; normals and bounds recalculated.
    static rt::MeshPtr GenerateMesh(rt::MeshPtr msh, std::span<const rt::Vec3> vertices);
    /// The (x, z) of each vertex, same order.
    static std::vector<rt::Vec2> Vertices2D(std::span<const rt::Vec3> vertices);
};

} // namespace Orvo::Polygons

#pragma once
// Turns an outline of points into a flat, upward-facing area mesh.

#include <memory>
#include <span>
#include <vector>

#include "game/areas/Triangulator.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace rt {
class MeshFilter;
}

namespace Orvo {
class AtlasHolderSO;
}

namespace Orvo::Polygons {

class MeshGenerator {
public:
    /// Without `areaFilter`, makes a new area object at the scene root (mesh filter, mesh renderer with the
    /// colour's atlas material, AreaMesh, mesh collider); with one, rebuilds its mesh. The outline is stored
    /// open and the object stands at (0, −0.55, 0). Returns the filter used. With `scratch`, the
    /// triangulation works in the caller's memory.
    static rt::MeshFilter* Initialize(rt::MeshFilter* areaFilter, const std::shared_ptr<AtlasHolderSO>& so,
                                      std::span<const rt::Vec3> positions,
                                      Triangulator::Scratch* scratch = nullptr);
    /// Rebuilds the filter's mesh (and its collider's) from the outline: every vertex gets uv (0.1, 0.9) and
    /// normal (0, 1, 0). Does nothing without a filter.
    static void UpdateArea(rt::MeshFilter* areaFilter, std::span<const rt::Vec3> areaVertices,
                           Triangulator::Scratch* scratch = nullptr);

    /// Fills `msh` (cleared first), or a new mesh when null, with the outline's points as vertices and its
    /// ear-clipped triangles; normals and bounds recalculated.
    static rt::MeshPtr GenerateMesh(rt::MeshPtr msh, std::span<const rt::Vec3> vertices);
    /// The (x, z) of each vertex, same order.
    static std::vector<rt::Vec2> Vertices2D(std::span<const rt::Vec3> vertices);
};

} // namespace Orvo::Polygons

#pragma once
// Splicing a walked path into an area outline.

#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

namespace Orvo::Utility {

class MeshOperations {
public:
    /// The outline with the path in place of the stretch between the outline vertices nearest to the path's
    /// two ends, taken forward or backward, whichever encloses more. The replaced stretch's vertices are
    /// dropped, and so is a path end that is the stretch's end vertex; every other path point is kept, even
    /// one that equals an outline point. None for an empty path or an empty outline.
    static std::optional<std::vector<rt::Vec3>>
    AddArbitraryVertices(const std::vector<rt::Vec3>& areaVertices,
                         const std::vector<rt::Vec3>& newAreaVertices);
    /// Index of the vertex with the smallest squared distance to `point`, the first on a tie; −1 when empty.
    static int GetClosestVertice(std::span<const rt::Vec3> vertices, rt::Vec3 point);
};

} // namespace Orvo::Utility

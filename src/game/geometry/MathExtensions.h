#pragma once
// Ground-plane areas of triangles and meshes, and densifying of polylines.

#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace Orvo::Utility {

class MathExtensions {
public:
    /// Area of the triangle's projection on the x–z plane (Heron), in square world units; 0 when degenerate.
    static float GetTriangleSize(rt::Vec3 p1, rt::Vec3 p2, rt::Vec3 p3);
    /// Sum of GetTriangleSize over all triangles of the mesh (all sub-meshes), in square world units.
    static float GetMeshSize(const rt::Mesh& mesh);
    /// Inserts `toAddBetweenBatches` points between neighbouring points, in place; with `shouldLoop` the
    /// closing segment from the last point back to the first gets them too (appended at the end).
    static void DistributePoints(std::vector<rt::Vec3>& positions, int toAddBetweenBatches, bool shouldLoop);

    /// The same result as DistributePoints, by inserting block after block into the list as it grows.
    /// Quadratic; kept as the reference the linear version is checked against.
    static void DistributePointsLiteral(std::vector<rt::Vec3>& positions, int toAddBetweenBatches,
                                        bool shouldLoop);
};

} // namespace Orvo::Utility

/*
 * Measures triangles and meshes by their footprint on the x–z plane and inserts points into
 * polylines. GetMeshSize adds up GetTriangleSize over the index list, while both densifying
 * functions take their spacing from InsertFraction, so they place points by the same arithmetic.
 * No state is kept between calls; the densifying functions change the caller's list.
 */
#include "game/geometry/MathExtensions.h"

#include <cmath>

namespace Orvo::Utility {

namespace {

float GroundDistance(rt::Vec3 a, rt::Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Fraction of the way from a point to its neighbour for inserted point k (1-based): k/10, capped at 1.
float InsertFraction(int k, int n) {
    return rt::Clamp01(float(k) * (float(n) / (10.0f * float(n))));
}

} // namespace

float MathExtensions::GetTriangleSize(rt::Vec3 p1, rt::Vec3 p2, rt::Vec3 p3) {
    float a = GroundDistance(p1, p2);
    float b = GroundDistance(p2, p3);
    float c = GroundDistance(p3, p1);
    // Half the perimeter: sides 3, 4 and 5 give s = 6 and an area of sqrt(6 * 3 * 2 * 1) = 6.
    float s = (a + b + c) * 0.5f;
    float area = std::sqrt(s * (s - a) * (s - b) * (s - c));
    // Rounding can make the radicand of a degenerate triangle slightly negative.
    return std::isnan(area) ? 0.0f : area;
}

float MathExtensions::GetMeshSize(const rt::Mesh& mesh) {
    const std::vector<rt::Vec3>& v = mesh.vertices;
    auto sum = [&v](const std::vector<int>& t, float total) {
        const size_t count = v.size();
        // A trailing group of fewer than three indices is ignored.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // Indices outside the vertex list would read past it; such triangles add nothing.
            if (size_t(t[i]) >= count || size_t(t[i + 1]) >= count || size_t(t[i + 2]) >= count) continue;
            total += GetTriangleSize(v[size_t(t[i])], v[size_t(t[i + 1])], v[size_t(t[i + 2])]);
        }
        return total;
    };
    if (mesh.SubMeshCount() == 1) return sum(mesh.GetTriangles(0), 0.0f);
    return sum(mesh.Triangles(), 0.0f);
}

void MathExtensions::DistributePoints(std::vector<rt::Vec3>& positions, int toAddBetweenBatches,
                                      bool shouldLoop) {
    const size_t count = positions.size();
    if (count == 0 || toAddBetweenBatches <= 0) return;
    const size_t segments = shouldLoop ? count : count - 1;
    const int n = toAddBetweenBatches;
    std::vector<rt::Vec3> out;
    out.reserve(count + segments * size_t(n));
    for (size_t a = 0; a < count; ++a) {
        out.push_back(positions[a]);
        if (a >= segments) break;
        // The modulo leads the last point back to the first, which happens only when looping; a
        // lone looped point gets n copies of itself.
        const rt::Vec3 from = positions[a], to = positions[(a + 1) % count];
        // With n = 4 from x = 0 to x = 10 the new points lie at 1, 2, 3 and 4.
        for (int k = 1; k <= n; ++k)
            out.push_back(from + (to - from) * InsertFraction(k, n));
    }
    positions = std::move(out);
}

void MathExtensions::DistributePointsLiteral(std::vector<rt::Vec3>& positions, int toAddBetweenBatches,
                                             bool shouldLoop) {
    const int n = toAddBetweenBatches;
    size_t a = 0;
    while (a < positions.size()) {
        const size_t count = positions.size();
        if (!shouldLoop && a == count - 1) break;
        const size_t next = (a + 1) % count;
        std::vector<rt::Vec3> block;
        for (int k = 1; k <= n; ++k)
            block.push_back(positions[a] + (positions[next] - positions[a]) * InsertFraction(k, n));
        // The block is complete before the insertion, which may move the elements it was computed
        // from.
        positions.insert(positions.begin() + std::ptrdiff_t(a + 1), block.begin(), block.end());
        // Steps over this point and its new block to the next original point.
        a = a + 1 + size_t(n < 0 ? 0 : n);
    }
}

} // namespace Orvo::Utility

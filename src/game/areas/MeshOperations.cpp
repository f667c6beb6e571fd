#include "game/areas/MeshOperations.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Orvo::Utility {

namespace {

using Points = std::vector<rt::Vec3>;

// Ground-plane size by the trapezoid sum over consecutive pairs; the closing pair is left out.
float OpenTrapezoidArea(const Points& p) {
    float sum = 0.0f;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        sum += (p[i + 1].x - p[i].x) * (p[i].z + p[i + 1].z);
    return std::fabs(0.5f * sum);
}

Points Arc(const Points& v, int s, int e, int step) {
    const int n = int(v.size());
    Points arc;
    for (int i = s;; i = (i + step + n) % n) {
        arc.push_back(v[size_t(i)]);
        if (i == e) break;
    }
    return arc;
}

// Exact component equality (0 equals −0), hashed consistently with it.
struct ExactHash {
    size_t operator()(const rt::Vec3& p) const {
        auto bits = [](float f) {
            uint32_t u;
            f = f == 0.0f ? 0.0f : f;
            std::memcpy(&u, &f, sizeof u);
            return uint64_t(u);
        };
        uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ bits(p.y)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ bits(p.z)) * 0x165667B19E3779F9ull;
        return size_t(h ^ (h >> 29));
    }
};
// The points seen so far, in one array with open addressing: no allocation per point, as a node-based set
// would make thousands of at every capture.
class ExactPointSet {
public:
    explicit ExactPointSet(size_t most) {
        size_t capacity = 16;
        while (capacity < 2 * most)
            capacity *= 2;
        points_.resize(capacity);
        used_.assign(capacity, 0);
        mask_ = capacity - 1;
    }

    /// True when p was not in the set (and is now); a NaN point is never equal to one in it.
    bool Insert(const rt::Vec3& p) {
        for (size_t i = ExactHash{}(p)&mask_;; i = (i + 1) & mask_) {
            if (!used_[i]) {
                used_[i] = 1, points_[i] = p;
                return true;
            }
            if (points_[i].ExactlyEquals(p)) return false;
        }
    }

private:
    std::vector<rt::Vec3> points_;
    std::vector<uint8_t> used_;
    size_t mask_ = 0;
};

// Elements of `list` not in `removed`, each kept once at its first place.
Points Except(const Points& list, const Points& removed) {
    ExactPointSet seen(list.size() + removed.size());
    for (const rt::Vec3& p : removed)
        seen.Insert(p);
    Points out;
    out.reserve(list.size());
    for (const rt::Vec3& p : list)
        if (seen.Insert(p)) out.push_back(p);
    return out;
}

Points ExceptLiteral(const Points& list, const Points& removed) {
    auto contains = [](const Points& l, const rt::Vec3& p) {
        for (const rt::Vec3& q : l)
            if (q.ExactlyEquals(p)) return true;
        return false;
    };
    Points out;
    for (const rt::Vec3& p : list)
        if (!contains(removed, p) && !contains(out, p)) out.push_back(p);
    return out;
}

const Points& Pick(const Points& a, const Points& b) {
    return OpenTrapezoidArea(a) > OpenTrapezoidArea(b) ? a : b;
}

} // namespace

int MeshOperations::GetClosestVertice(std::span<const rt::Vec3> vertices, rt::Vec3 point) {
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const float d = (vertices[i] - point).SqrMagnitude();
        if (best < 0 || d < bestDistance) best = int(i), bestDistance = d;
    }
    return best;
}

std::optional<Points> MeshOperations::AddArbitraryVertices(const Points& areaVertices,
                                                           const Points& newAreaVertices) {
    // An empty outline has no vertex to splice at.
    if (newAreaVertices.empty() || areaVertices.empty()) return std::nullopt;
    const int s = GetClosestVertice(areaVertices, newAreaVertices.front());
    const int e = GetClosestVertice(areaVertices, newAreaVertices.back());
    const auto at = areaVertices.begin() + s;

    Points forward(areaVertices.begin(), at);
    forward.insert(forward.end(), newAreaVertices.begin(), newAreaVertices.end());
    forward.insert(forward.end(), at, areaVertices.end());
    const Points a = Except(forward, Arc(areaVertices, s, e, +1));

    Points backward(areaVertices.begin(), at);
    backward.insert(backward.end(), newAreaVertices.rbegin(), newAreaVertices.rend());
    backward.insert(backward.end(), at, areaVertices.end());
    const Points b = Except(backward, Arc(areaVertices, s, e, -1));

    return Pick(a, b);
}

std::optional<Points> MeshOperations::AddArbitraryVerticesLiteral(const Points& areaVertices,
                                                                  const Points& newAreaVertices) {
    if (newAreaVertices.empty() || areaVertices.empty()) return std::nullopt;
    const int m = int(newAreaVertices.size());
    const int s = GetClosestVertice(areaVertices, newAreaVertices[0]);
    const int e = GetClosestVertice(areaVertices, newAreaVertices[size_t(m - 1)]);

    Points forward = areaVertices;
    for (int i = 0; i < m; ++i)
        forward.insert(forward.begin() + (s + i), newAreaVertices[size_t(i)]);
    const Points a = ExceptLiteral(forward, Arc(areaVertices, s, e, +1));

    Points backward = areaVertices;
    for (int i = 0; i < m; ++i)
        backward.insert(backward.begin() + s, newAreaVertices[size_t(i)]);
    const Points b = ExceptLiteral(backward, Arc(areaVertices, s, e, -1));

    return Pick(a, b);
}

} // namespace Orvo::Utility

#include "game/areas/MeshOperations.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// The path's stretch [first, last) left once the set differences are done, when they only drop the arc's own
// vertices: every outline point distinct, every path point distinct from the outline and from the rest of
// the path, except that its first may be outline vertex s and its last outline vertex e (both arcs hold
// those). False when points repeat otherwise (or are NaN): then the general set difference decides.
bool OnlyEndsRepeat(const Points& area, const Points& path, int s, int e, size_t& first, size_t& last) {
    ExactPointSet seen(area.size() + path.size());
    for (const rt::Vec3& p : area)
        if (!p.ExactlyEquals(p) || !seen.Insert(p)) return false;
    first = 0, last = path.size();
    for (size_t k = 0; k < path.size(); ++k) {
        const rt::Vec3& p = path[k];
        if (!p.ExactlyEquals(p)) return false;
        if (seen.Insert(p)) continue;
        if (k == 0 && p.ExactlyEquals(area[size_t(s)])) {
            first = 1;
        } else if (k + 1 == path.size() && k >= first && p.ExactlyEquals(area[size_t(e)])) {
            last = k;
        } else {
            return false;
        }
    }
    return true;
}

// `v[from, to)` appended to `out`.
void Append(Points& out, const Points& v, int from, int to) {
    out.insert(out.end(), v.begin() + from, v.begin() + to);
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

    size_t first = 0, last = 0;
    if (OnlyEndsRepeat(areaVertices, newAreaVertices, s, e, first, last)) {
        // Each candidate is then the outline's kept stretch and the path's, by index.
        const int n = int(areaVertices.size());
        const auto pathBegin = newAreaVertices.begin() + long(first),
                   pathEnd = newAreaVertices.begin() + long(last);
        Points a, b;
        a.reserve(areaVertices.size() + newAreaVertices.size());
        b.reserve(a.capacity());
        if (s <= e) {
            Append(a, areaVertices, 0, s);
            a.insert(a.end(), pathBegin, pathEnd);
            Append(a, areaVertices, e + 1, n);
        } else {
            Append(a, areaVertices, e + 1, s);
            a.insert(a.end(), pathBegin, pathEnd);
        }
        if (e <= s) {
            Append(b, areaVertices, 0, e);
            b.insert(b.end(), std::make_reverse_iterator(pathEnd), std::make_reverse_iterator(pathBegin));
            Append(b, areaVertices, s + 1, n);
        } else {
            b.insert(b.end(), std::make_reverse_iterator(pathEnd), std::make_reverse_iterator(pathBegin));
            Append(b, areaVertices, s + 1, e);
        }
        return Pick(a, b);
    }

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

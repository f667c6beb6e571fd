#include "game/areas/MeshOperations.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace Orvo::Utility {

namespace {

using Points = std::vector<rt::Vec3>;

// Ground-plane size enclosed by the outline: the trapezoid sum over consecutive pairs and the closing pair.
// Without the closing pair a candidate that is an open line (a path from outside that lost the whole old
// outline) would measure the strip between it and the x axis and could win over the real area.
double EnclosedArea(const Points& p) {
    double sum = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const rt::Vec3& a = p[i];
        const rt::Vec3& b = p[i + 1 < p.size() ? i + 1 : 0];
        sum += (double(b.x) - a.x) * (double(a.z) + b.z);
    }
    return std::fabs(0.5 * sum);
}

// `v[from, to)` appended to `out`.
void Append(Points& out, const Points& v, int from, int to) {
    out.insert(out.end(), v.begin() + from, v.begin() + to);
}

// The path without a first point that is outline vertex s and a last point that is outline vertex e: those
// vertices go with the replaced stretch.
void PathStretch(const Points& area, const Points& path, int s, int e, size_t& first, size_t& last) {
    first = !path.empty() && path.front().ExactlyEquals(area[size_t(s)]) ? 1 : 0;
    last = path.size() > first && path.back().ExactlyEquals(area[size_t(e)]) ? path.size() - 1 : path.size();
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

    // Each candidate is the outline's kept stretch and the path's, by index. Path points that equal outline
    // points (a rope retracing the border) stay where the path has them.
    size_t first = 0, last = 0;
    PathStretch(areaVertices, newAreaVertices, s, e, first, last);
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
    // The one enclosing more, moved out rather than copied.
    return EnclosedArea(a) > EnclosedArea(b) ? std::move(a) : std::move(b);
}

} // namespace Orvo::Utility

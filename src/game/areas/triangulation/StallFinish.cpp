#include "game/areas/triangulation/StallFinish.h"

#include <algorithm>
#include <cmath>

#include "game/areas/triangulation/EarTriangle.h"

namespace triangulation {

namespace {

int Sign(double v) {
    return (v > 0) - (v < 0);
}

// The closed segment ab holds c, which lies on its line.
bool Between(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// The closed segments ab and cd share a point.
bool Meet(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c, rt::Vec2 d) {
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return false;
    const int d1 = ExactTurn(a, b, c), d2 = ExactTurn(a, b, d);
    const int d3 = ExactTurn(c, d, a), d4 = ExactTurn(c, d, b);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && Between(a, b, c)) || (d2 == 0 && Between(a, b, d)) || (d3 == 0 && Between(c, d, a)) ||
           (d4 == 0 && Between(c, d, b));
}

// The corner u, v, w of the remaining polygon turns left and no other remaining point lies in its closed
// triangle.
bool ExactEar(std::span<const rt::Vec2> points, std::span<const int> V, size_t u, size_t v, size_t w) {
    const rt::Vec2 A = points[size_t(V[u])], B = points[size_t(V[v])], C = points[size_t(V[w])];
    if (ExactTurn(A, B, C) <= 0) return false;
    const float x0 = std::min(A.x, std::min(B.x, C.x)), x1 = std::max(A.x, std::max(B.x, C.x));
    const float y0 = std::min(A.y, std::min(B.y, C.y)), y1 = std::max(A.y, std::max(B.y, C.y));
    for (size_t p = 0; p < V.size(); ++p) {
        if (p == u || p == v || p == w) continue;
        const rt::Vec2 P = points[size_t(V[p])];
        if (P.x < x0 || P.x > x1 || P.y < y0 || P.y > y1) continue;
        if (ExactTurn(A, B, P) >= 0 && ExactTurn(B, C, P) >= 0 && ExactTurn(C, A, P) >= 0) return false;
    }
    return true;
}

// Whether two edges other than neighbours meet (edge i runs from point i to the next). Swept from left to
// right: an edge is tested against the earlier edges still open. The edges go in n buckets by their left end,
// taken in order of bucket; an edge that ends left of the bucket before the current edge's is closed.
bool AnyMeet(std::span<const rt::Vec2> points, std::vector<uint32_t>& order) {
    const size_t n = points.size();
    auto at = [&](size_t i) { return points[i % n]; };
    float lo = points[0].x, hi = points[0].x;
    for (const rt::Vec2& p : points)
        lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    const double scale = hi > lo ? double(n) / (double(hi) - lo) : 0;
    auto bucket = [&](size_t e) {
        return std::min(n - 1, size_t((double(std::min(at(e).x, at(e + 1).x)) - lo) * scale));
    };
    // Counting sort: the edges in order[0, n), bucket starts after them.
    order.assign(2 * n + 1, 0);
    uint32_t* start = order.data() + n;
    for (size_t e = 0; e < n; ++e)
        ++start[bucket(e) + 1];
    for (size_t b = 0; b < n; ++b)
        start[b + 1] += start[b];
    for (size_t e = 0; e < n; ++e)
        order[start[bucket(e)]++] = uint32_t(e);
    size_t open = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t e = order[k];
        const rt::Vec2 c = at(e), d = at(e + 1);
        const double closed = scale > 0 ? lo + (double(bucket(e)) - 1) / scale : -INFINITY;
        for (size_t o = open; o < k; ++o) {
            const size_t f = order[o];
            const rt::Vec2 a = at(f), b = at(f + 1);
            const float right = std::max(a.x, b.x);
            if (right < closed) {
                std::swap(order[o], order[open++]);
                continue;
            }
            if (right < std::min(c.x, d.x) || (f + 1) % n == e || (e + 1) % n == f) continue;
            if (Meet(a, b, c, d)) return true;
        }
    }
    return false;
}

} // namespace

int ExactTurn(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c) {
    // Twice the area as a sum of six products of two floats, each exact in double.
    const double t[6] = {double(a.x) * b.y,  -double(a.y) * b.x, double(b.x) * c.y,
                         -double(b.y) * c.x, double(c.x) * a.y,  -double(c.y) * a.x};
    double sum = 0, size = 0;
    for (double v : t)
        sum += v, size += std::fabs(v);
    if (std::fabs(sum) > 1e-15 * size) return Sign(sum);
    // Too close to call in double: add the products up exactly into a non-overlapping expansion, smallest
    // part first; the largest non-zero part gives the sign.
    double e[6];
    int m = 0;
    for (double q : t) {
        for (int i = 0; i < m; ++i) {
            const double x = q + e[i], bv = x - q;
            e[i] = (q - (x - bv)) + (e[i] - bv);
            q = x;
        }
        e[m++] = q;
    }
    for (int i = m - 1; i >= 0; --i)
        if (e[i] != 0) return Sign(e[i]);
    return 0;
}

bool IsSimple(std::span<const rt::Vec2> points, std::vector<uint32_t>& order) {
    const size_t n = points.size();
    if (n < 3) return false;
    for (const rt::Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Edges that cross or touch first: where an outline is not simple, that is what mostly shows it.
    if (AnyMeet(points, order)) return false;
    // Neighbouring edges: no repeated point and no edge running back along the one before.
    for (size_t i = 0; i < n; ++i) {
        const rt::Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        if (a.x == b.x && a.y == b.y) return false;
        if (ExactTurn(a, b, c) == 0 && (a.x - b.x) * (c.x - b.x) >= 0 && (a.y - b.y) * (c.y - b.y) >= 0)
            return false;
    }
    return true;
}

namespace {

// Ear clipping of the first `nv` entries of `V` with the exact tests, walking round from the first corner,
// appending to `indices`. False when it stalls (two laps without an ear).
bool ClipExactly(std::span<const rt::Vec2> points, std::vector<int>& V, size_t nv,
                 std::vector<int>& indices) {
    size_t count = 2 * nv;
    for (size_t v = 0; nv > 2;) {
        if (count-- == 0) return false;
        v %= nv;
        const size_t u = (v + nv - 1) % nv, w = (v + 1) % nv;
        if (!ExactEar(points, std::span<const int>(V.data(), nv), u, v, w)) {
            ++v;
            continue;
        }
        indices.push_back(V[u]);
        indices.push_back(V[v]);
        indices.push_back(V[w]);
        for (size_t s = v; s + 1 < nv; ++s)
            V[s] = V[s + 1];
        count = 2 * --nv;
    }
    return true;
}

} // namespace

bool FinishStalled(std::span<const rt::Vec2> points, std::vector<int>& remaining, std::vector<int>& indices,
                   std::vector<uint32_t>& order) {
    // Beyond kLargest the float tests overflow, so the ears taken so far mean nothing: such an outline stalls
    // as it stands.
    for (const rt::Vec2& p : points)
        if (!(std::fabs(p.x) <= kLargest && std::fabs(p.y) <= kLargest)) return false;
    if (!IsSimple(points, order)) return false;
    const size_t before = indices.size();
    if (ClipExactly(points, remaining, remaining.size(), indices)) return true;
    indices.resize(before);
    // An ear the float tests took may have been a hair reflex, leaving a remaining polygon that touches
    // itself, or the float area may have got the winding wrong: clip the whole outline afresh,
    // counter-clockwise. The lowest point of a simple outline is a strict corner that shows its winding.
    const size_t n = points.size();
    size_t low = 0;
    for (size_t i = 1; i < n; ++i)
        if (points[i].y < points[low].y || (points[i].y == points[low].y && points[i].x < points[low].x))
            low = i;
    const bool counterClockwise =
        ExactTurn(points[(low + n - 1) % n], points[low], points[(low + 1) % n]) > 0;
    remaining.resize(n);
    for (size_t i = 0; i < n; ++i)
        remaining[i] = int(counterClockwise ? i : n - 1 - i);
    indices.clear();
    return ClipExactly(points, remaining, n, indices);
}

} // namespace triangulation

#include "game/areas/triangulation/StallFinish.h"

#include <algorithm>
#include <cmath>

namespace triangulation {

namespace {

// The closed segments ab and cd share a point.
bool Meet(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c, rt::Vec2 d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    // Each segment meets the other's line; on one line, boxes that overlap mean segments that do.
    return ExactTurn(a, b, c) * ExactTurn(a, b, d) <= 0 && ExactTurn(c, d, a) * ExactTurn(c, d, b) <= 0;
}

// The corner u, v, w of the remaining polygon V[0, n) turns left and no other remaining point lies in its
// closed triangle, by exact tests.
bool ExactSnip(std::span<const rt::Vec2> points, int u, int v, int w, int n, std::span<const int> V) {
    const rt::Vec2 A = points[size_t(V[size_t(u)])], B = points[size_t(V[size_t(v)])];
    const rt::Vec2 C = points[size_t(V[size_t(w)])];
    bool ear = ExactTurn(A, B, C) > 0;
    const float x0 = std::min(A.x, std::min(B.x, C.x)), x1 = std::max(A.x, std::max(B.x, C.x));
    for (int p = 0; ear && p < n; ++p) {
        const rt::Vec2 P = points[size_t(V[size_t(p)])];
        ear = p == u || p == v || p == w || P.x < x0 || P.x > x1 || ExactTurn(A, B, P) < 0 ||
              ExactTurn(B, C, P) < 0 || ExactTurn(C, A, P) < 0;
    }
    return ear;
}

// Whether two edges other than neighbours meet (edge i runs from point i to the next). Swept from left to
// right: an edge is tested against the earlier edges still open. The edges go in n buckets by their left end,
// taken in order of bucket; an edge that ends left of the bucket before the current edge's is closed.
bool AnyMeet(std::span<const rt::Vec2> points, std::vector<uint32_t>& order, MeetHint* hint) {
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
            if (Meet(a, b, c, d)) {
                if (hint) *hint = {uint32_t(f), uint32_t(e), true};
                return true;
            }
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
    // Too close to call in double: add the products up exactly into a non-overlapping expansion, smallest
    // part first; the largest non-zero part gives the sign.
    if (!(std::fabs(sum) > 1e-15 * size)) {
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
        sum = 0;
        for (int i = m - 1; i >= 0 && sum == 0; --i)
            sum = e[i];
    }
    return (sum > 0) - (sum < 0);
}

bool IsSimple(std::span<const rt::Vec2> points, std::vector<uint32_t>& order, MeetHint* hint) {
    const size_t n = points.size();
    if (n < 3) return false;
    for (const rt::Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    auto at = [&](size_t i) { return points[i % n]; };
    // Edges that cross or touch first: where an outline is not simple, that is what mostly shows it; the
    // two that met last time before all.
    if (hint && hint->set && hint->f < n && hint->e < n && hint->f != hint->e &&
        (hint->f + 1) % n != hint->e && (hint->e + 1) % n != hint->f &&
        Meet(at(hint->f), at(hint->f + 1), at(hint->e), at(hint->e + 1)))
        return false;
    if (AnyMeet(points, order, hint)) return false;
    // Neighbouring edges: no repeated point and no edge running back along the one before.
    for (size_t i = 0; i < n; ++i) {
        const rt::Vec2 a = at(i), b = at(i + 1), c = at(i + 2);
        if ((a.x == b.x && a.y == b.y) ||
            (ExactTurn(a, b, c) == 0 && (a.x - b.x) * (c.x - b.x) >= 0 && (a.y - b.y) * (c.y - b.y) >= 0))
            return false;
    }
    return true;
}

bool FinishStalled(std::span<const rt::Vec2> points, std::vector<int>& indices, std::vector<int>& V,
                   std::vector<uint32_t>& order, MeetHint* hint) {
    if (!IsSimple(points, order, hint)) return false;
    // The whole outline afresh, counter-clockwise by its lowest point, a strict corner of a simple outline
    // that shows its winding (the float area may have it wrong).
    const size_t n = points.size();
    size_t low = 0;
    for (size_t i = 1; i < n; ++i)
        if (points[i].y < points[low].y || (points[i].y == points[low].y && points[i].x < points[low].x))
            low = i;
    const bool counterClockwise =
        ExactTurn(points[(low + n - 1) % n], points[low], points[(low + 1) % n]) > 0;
    V.resize(n);
    for (size_t i = 0; i < n; ++i)
        V[i] = int(counterClockwise ? i : n - 1 - i);
    indices.clear();
    return Walk(points, V, indices, ExactSnip);
}

bool Walk(std::span<const rt::Vec2> points, std::vector<int>& V, std::vector<int>& indices, EarTest ear) {
    int nv = int(V.size());
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        if (count-- <= 0) return false;
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (ear(points, u, v, w, nv, V)) {
            indices.push_back(V[size_t(u)]);
            indices.push_back(V[size_t(v)]);
            indices.push_back(V[size_t(w)]);
            for (int s = v, t = v + 1; t < nv; ++s, ++t)
                V[size_t(s)] = V[size_t(t)];
            --nv;
            count = 2 * nv;
        }
    }
    return true;
}

} // namespace triangulation

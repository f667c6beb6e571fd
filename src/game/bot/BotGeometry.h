#pragma once
// Ground-plane geometry of the autoplay bot: distances between points, segments and polylines, and the
// outline of an area (its outward normals, whether a point lies inside).

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "game/geometry/PolygonInsideChecker.h"
#include "platform/runtime/Math.h"

namespace Orvo::Bot {

using rt::Vec2;

inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline Vec2 Flat(rt::Vec3 v) {
    return {v.x, v.z};
}
inline Vec2 Normalised(Vec2 v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vec2{};
}

/// Distance from `p` to the segment a–b.
inline float PointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float t = len2 > 1e-12f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Magnitude();
}

/// The point of the segment a–b nearest to `p`.
inline Vec2 NearestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float t = len2 > 1e-12f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

/// Distance between the segments a–b and c–d (0 when they cross).
inline float SegmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min(
        {PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

/// Distance between the segment a–b and the polyline `line` (infinite for fewer than two points).
inline float SegmentPolyline(Vec2 a, Vec2 b, std::span<const Vec2> line) {
    float best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, SegmentSegment(a, b, line[i], line[i + 1]));
    return best;
}

/// Whether SegmentPolyline(a, b, line) >= clearance, stopping at the first segment nearer than that.
inline bool SegmentClearOf(Vec2 a, Vec2 b, std::span<const Vec2> line, float clearance) {
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (SegmentSegment(a, b, line[i], line[i + 1]) < clearance) return false;
    return true;
}

/// Distance between the point and the polyline (infinite when it is empty).
inline float PointPolyline(Vec2 p, std::span<const Vec2> line) {
    if (line.size() == 1) return (p - line[0]).Magnitude();
    float best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, PointSegment(p, line[i], line[i + 1]));
    return best;
}

/// The polygon's area (either winding).
inline float PolygonArea(std::span<const Vec2> poly) {
    float twice = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i)
        twice += Cross(poly[i], poly[(i + 1) % n]);
    return std::abs(twice) * 0.5f;
}

inline bool Inside(std::span<const Vec2> poly, Vec2 p) {
    return PolygonInsideChecker::PointInPolygon(poly, p.x, p.y);
}

/// The unit normal at vertex i of the outline that points out of the polygon (zero when neither side
/// tells), with `inside(p)` telling whether p lies inside it (a prepared batch for many vertices).
template <class InsideTest>
Vec2 OutwardNormal(std::span<const Vec2> poly, size_t i, const InsideTest& inside, float probe = 0.5f) {
    size_t n = poly.size();
    Vec2 t = Normalised(poly[(i + 1) % n] - poly[(i + n - 1) % n]);
    Vec2 normal{t.y, -t.x};
    bool plusOut = !inside(poly[i] + normal * probe), minusOut = !inside(poly[i] - normal * probe);
    if (plusOut && !minusOut) return normal;
    if (minusOut && !plusOut) return -normal;
    return {};
}

/// As above, testing insideness by the angle sum.
inline Vec2 OutwardNormal(std::span<const Vec2> poly, size_t i, float probe = 0.5f) {
    return OutwardNormal(
        poly, i, [poly](Vec2 p) { return Inside(poly, p); }, probe);
}

} // namespace Orvo::Bot

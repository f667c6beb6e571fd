#pragma once
// Outlines for differential tests and benchmarks: random simple polygons with collinear runs, repeated
// points and near-degenerate corners, self-crossing point clouds, and outlines grown like captured areas.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/areas/MeshOperations.h"
#include "game/geometry/MathExtensions.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "platform/runtime/Math.h"

namespace samples {

using Rng = std::mt19937;

inline float Uniform(Rng& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
inline int UniformInt(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

inline std::vector<rt::Vec2> Flatten(const std::vector<rt::Vec3>& v) {
    std::vector<rt::Vec2> out;
    for (const rt::Vec3& p : v)
        out.push_back({p.x, p.z});
    return out;
}

/// The ground points (x, 0, y) of plane points, the inverse of Flatten.
inline std::vector<rt::Vec3> Lift(const std::vector<rt::Vec2>& v) {
    std::vector<rt::Vec3> out;
    for (const rt::Vec2& p : v)
        out.push_back({p.x, 0, p.y});
    return out;
}

/// A star-shaped simple polygon of `corners` corners around (cx, cz), counter-clockwise or clockwise.
inline std::vector<rt::Vec3> StarPolygon(Rng& rng, int corners, bool clockwise) {
    std::vector<float> angles(static_cast<size_t>(corners));
    for (float& a : angles)
        a = Uniform(rng, 0.0f, 2.0f * rt::kPi);
    std::sort(angles.begin(), angles.end());
    const float cx = Uniform(rng, -30, 30), cz = Uniform(rng, -30, 30), scale = Uniform(rng, 1, 20);
    std::vector<rt::Vec3> out;
    for (float a : angles) {
        const float r = scale * Uniform(rng, 0.2f, 1.0f);
        out.push_back({cx + r * std::cos(a), 0, cz + r * std::sin(a)});
    }
    if (clockwise) std::reverse(out.begin(), out.end());
    return out;
}

/// A simple polygon of about `count` points with the awkward features of real outlines mixed in.
inline std::vector<rt::Vec2> AwkwardSimplePolygon(Rng& rng, int count) {
    const int kind = UniformInt(rng, 0, 3);
    std::vector<rt::Vec3> poly;
    if (kind == 0 && count >= 30) {
        // Densified: nine collinear points on every segment.
        poly = StarPolygon(rng, std::max(3, count / 10), rng() & 1);
        Orvo::Utility::MathExtensions::DistributePoints(poly, 9, true);
    } else {
        poly = StarPolygon(rng, std::max(3, count), rng() & 1);
    }
    // Collinear runs on a few edges, repeated points, corners pushed almost onto an edge.
    const int edits = UniformInt(rng, 0, 3);
    for (int k = 0; k < edits && poly.size() >= 3; ++k) {
        const size_t i = size_t(UniformInt(rng, 0, int(poly.size()) - 1));
        const rt::Vec3 a = poly[i], b = poly[(i + 1) % poly.size()];
        const int roll = UniformInt(rng, 0, 9); // runs and nudged corners often, repeated points now and then
        switch (roll < 4 ? 0 : roll < 8 ? 2 : roll == 8 ? 1 : 3) {
        case 0: { // collinear run
            std::vector<rt::Vec3> run;
            const int m = UniformInt(rng, 1, 6);
            for (int j = 1; j <= m; ++j)
                run.push_back(a + (b - a) * (float(j) / float(m + 1)));
            poly.insert(poly.begin() + std::ptrdiff_t(i + 1), run.begin(), run.end());
            break;
        }
        case 1: // repeated point, next to itself
            poly.insert(poly.begin() + std::ptrdiff_t(i), poly[i]);
            break;
        case 2: { // near-degenerate corner: the midpoint of an edge, nudged a hair off it
            const rt::Vec3 d = b - a;
            const float off = std::pow(10.0f, Uniform(rng, -7, -3)) * (rng() & 1 ? 1.0f : -1.0f);
            const rt::Vec3 mid = (a + b) * 0.5f + rt::Vec3{-d.z, 0, d.x} * off;
            poly.insert(poly.begin() + std::ptrdiff_t(i + 1), mid);
            break;
        }
        default: // repeated point elsewhere on the outline (a pinch)
            poly.insert(poly.begin() + std::ptrdiff_t(UniformInt(rng, 0, int(poly.size()))), poly[i]);
            break;
        }
    }
    return Flatten(poly);
}

/// Random points in random order: an outline that crosses itself.
inline std::vector<rt::Vec2> SelfCrossing(Rng& rng, int count) {
    std::vector<rt::Vec2> out;
    for (int i = 0; i < count; ++i)
        out.push_back({Uniform(rng, -10, 10), Uniform(rng, -10, 10)});
    return out;
}

/// Drops each point closer than 0.01 to its predecessor, from the end down to index 1, as captures do.
inline void RemoveSame(std::vector<rt::Vec3>& positions) {
    for (size_t i = positions.size(); i-- > 1;)
        if (rt::Vec3::Distance(positions[i], positions[i - 1]) < 0.01f)
            positions.erase(positions.begin() + std::ptrdiff_t(i));
}

/// The home square of four posts at ±5 around `center`, clockwise from (−5, −5), densified to 40 points.
inline std::vector<rt::Vec3> HomeSquare(rt::Vec3 center) {
    std::vector<rt::Vec3> outline = {center + rt::Vec3{-5, 0, -5}, center + rt::Vec3{-5, 0, 5},
                                     center + rt::Vec3{5, 0, 5}, center + rt::Vec3{5, 0, -5}};
    Orvo::Utility::MathExtensions::DistributePoints(outline, 9, true);
    return outline;
}

/// One trip out of the area and back: from an outline vertex outwards and round to another vertex, densified
/// like a rope path.
inline std::vector<rt::Vec3> WalkedLoop(Rng& rng, const std::vector<rt::Vec3>& area) {
    const int n = int(area.size());
    const int s = UniformInt(rng, 0, n - 1);
    const int reach = std::min(std::max(1, n / 4), UniformInt(rng, 3, 40));
    const int e = ((s + UniformInt(rng, -reach, reach)) % n + n) % n;
    rt::Vec3 centre{};
    for (const rt::Vec3& p : area)
        centre += p;
    centre = centre / float(n);
    rt::Vec3 out = (area[size_t(s)] - centre).Normalized();
    if (out == rt::Vec3{}) out = {1, 0, 0};
    std::vector<rt::Vec3> path = {area[size_t(s)]};
    const int steps = UniformInt(rng, 2, 10);
    rt::Vec3 p = area[size_t(s)];
    float heading = std::atan2(out.z, out.x);
    for (int k = 0; k < steps; ++k) {
        heading += Uniform(rng, -0.8f, 0.8f);
        p += rt::Vec3{std::cos(heading), 0, std::sin(heading)} * Uniform(rng, 0.5f, 3.0f);
        path.push_back(p);
    }
    // Head back to the end vertex, slightly inside it.
    path.push_back(area[size_t(e)] + (centre - area[size_t(e)]).Normalized() * 0.3f);
    Orvo::Utility::MathExtensions::DistributePoints(path, 9, false);
    return path;
}

/// One capture: the loop's points outside the area spliced in, near-repeats dropped. False when nothing
/// changed.
inline bool Capture(Rng& rng, std::vector<rt::Vec3>& area) {
    std::vector<rt::Vec3> path = WalkedLoop(rng, area);
    const PolygonInsideBatch inside(Flatten(area));
    std::erase_if(path, [&](const rt::Vec3& q) { return inside.PointInPolygon(q.x, q.z); });
    auto grown = Orvo::Utility::MeshOperations::AddArbitraryVertices(area, path);
    if (!grown) return false;
    RemoveSame(*grown);
    if (grown->size() < 3) return false;
    area = std::move(*grown);
    return true;
}

/// An outline grown like a captured area until it has at least `target` points.
inline std::vector<rt::Vec3> GameOutline(Rng& rng, size_t target) {
    std::vector<rt::Vec3> area = HomeSquare({Uniform(rng, -20, 20), 0, Uniform(rng, -20, 20)});
    for (int tries = 0; area.size() < target && tries < 10000; ++tries)
        Capture(rng, area);
    return area;
}

/// The outline of one area after each of `captures` captures, from the home square on.
inline std::vector<std::vector<rt::Vec3>> GameOutlineHistory(Rng& rng, int captures, size_t maxSize) {
    std::vector<std::vector<rt::Vec3>> history;
    std::vector<rt::Vec3> area = HomeSquare({Uniform(rng, -20, 20), 0, Uniform(rng, -20, 20)});
    for (int k = 0; k < captures && area.size() < maxSize; ++k)
        if (Capture(rng, area)) history.push_back(area);
    return history;
}

inline void SaveOutline(const std::string& file, const std::vector<rt::Vec2>& points) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return;
    for (const rt::Vec2& p : points)
        std::fprintf(f, "%.9g %.9g\n", double(p.x), double(p.y));
    std::fclose(f);
}

/// One "x z" pair per line; floats round-trip through nine significant digits.
inline std::vector<rt::Vec2> LoadOutline(const std::string& file) {
    std::vector<rt::Vec2> out;
    std::ifstream in(file);
    float x, z;
    while (in >> x >> z)
        out.push_back({x, z});
    return out;
}

} // namespace samples

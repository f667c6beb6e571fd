#include "game/geometry/PolygonInsideBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/geometry/PolygonInsideChecker.h"

namespace {

// Capsule radius as a fraction of the edge length. A point at distance d from an edge of length L sees it
// under an angle whose sine is at least 2d/L; float rounding of the angle sum's cross product can only flip
// its sign when that sine is below about 1e-6.
constexpr double kNearFraction = 1e-4;
// Beyond this (or not finite) the angle sum's float products may overflow: it decides itself.
constexpr double kLargest = 1e18;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

} // namespace

void PolygonInsideBatch::Prepare(std::span<const rt::Vec2> points) {
    points_.assign(points.begin(), points.end());
    Build(-kInfinity, kInfinity);
}

void PolygonInsideBatch::PrepareGround(std::span<const rt::Vec3> points) {
    PrepareGround(points, -kInfinity, kInfinity);
}

void PolygonInsideBatch::PrepareGround(std::span<const rt::Vec3> points, float yLo, float yHi) {
    points_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        points_[i] = {points[i].x, points[i].z};
    Build(yLo, yHi);
}

void PolygonInsideBatch::Build(double yLo, double yHi) {
    angleSumOnly_ = false;
    edges_.clear(), bandStart_.clear(), bandEdges_.clear();
    minX_ = maxX_ = minY_ = maxY_ = bandLo_ = bandScale_ = 0;
    bandCount_ = 0;
    windowLo_ = yLo, windowHi_ = yHi;
    const size_t n = points_.size();
    if (n == 0) return;
    for (const rt::Vec2& p : points_) {
        if (!(std::fabs(p.x) <= kLargest && std::fabs(p.y) <= kLargest)) {
            angleSumOnly_ = true;
            return;
        }
    }
    edges_.reserve(n);
    double maxRadius = 0;
    minX_ = maxX_ = points_[0].x;
    minY_ = maxY_ = points_[0].y;
    for (size_t i = 0; i < n; ++i) {
        const rt::Vec2 a = points_[i], c = points_[i + 1 == n ? 0 : i + 1];
        minX_ = std::min(minX_, double(a.x)), maxX_ = std::max(maxX_, double(a.x));
        minY_ = std::min(minY_, double(a.y)), maxY_ = std::max(maxY_, double(a.y));
        double dx = double(c.x) - a.x, dy = double(c.y) - a.y;
        // An edge whose capsule stays clear of the window is left out; twice the taxicab length bounds the
        // capsule's radius without a square root.
        const double reach = 2 * kNearFraction * (std::fabs(dx) + std::fabs(dy));
        if (std::max(a.y, c.y) + reach < yLo || std::min(a.y, c.y) - reach > yHi) {
            maxRadius = std::max(maxRadius, reach);
            continue;
        }
        const double radius = kNearFraction * std::sqrt(dx * dx + dy * dy);
        maxRadius = std::max(maxRadius, radius);
        // The capsule's box, by the radius itself: its square, which the capsule test compares with, may
        // be an ulp more, far inside the slack of the capsule's size. The box's sides are exact facts about
        // the ray anyway (an edge wholly right of the point is crossed when it spans y).
        const double ax = a.x, ay = a.y, cx = c.x, cy = c.y;
        edges_.push_back({ax, ay, cx, cy, radius * radius, std::min(ax, cx) - radius,
                          std::max(ax, cx) + radius, std::min(ay, cy) - radius, std::max(ay, cy) + radius});
    }
    minX_ -= maxRadius, maxX_ += maxRadius, minY_ -= maxRadius, maxY_ += maxRadius;

    // Horizontal bands over the outline's height within the window, one per four edges (fewer entries to
    // fill for a long outline whose edges are short and many, at a few more edges per query); each edge is
    // listed in every band its capsule reaches.
    const size_t kept = edges_.size();
    bandCount_ = int(std::clamp<size_t>(kept / 4, 1, 1 << 16));
    bandLo_ = std::max(minY_, yLo);
    double height = std::min(maxY_, yHi) - bandLo_;
    bandScale_ = height > 0 ? bandCount_ / height : 0;
    bandStart_.assign(size_t(bandCount_) + 1, 0);
    // Each edge's first and last band, worked out once for the count and the fill.
    ranges_.resize(2 * kept);
    std::vector<int>& ranges = ranges_;
    // Nearly every edge reaches one band or two, which one cannot guess: those two cases go without a
    // branch (a second band that is the first adds nothing and writes to a spare entry past the end).
    for (size_t i = 0; i < kept; ++i) {
        const Edge& e = edges_[i];
        const int first = BandOf(e.loY), last = BandOf(e.hiY);
        ranges[2 * i] = first, ranges[2 * i + 1] = last;
        ++bandStart_[size_t(first) + 1];
        if (last > first + 1) {
            for (int b = first + 1; b <= last; ++b)
                ++bandStart_[size_t(b) + 1];
        } else {
            bandStart_[size_t(last) + 1] += uint32_t(last > first);
        }
    }
    for (size_t b = 0; b < size_t(bandCount_); ++b)
        bandStart_[b + 1] += bandStart_[b];
    const size_t spare = bandStart_.back();
    bandEdges_.resize(spare + 1);
    fill_.assign(bandStart_.begin(), bandStart_.end() - 1);
    std::vector<uint32_t>& fill = fill_;
    for (size_t i = 0; i < kept; ++i) {
        const int first = ranges[2 * i], last = ranges[2 * i + 1];
        bandEdges_[fill[size_t(first)]++] = uint32_t(i);
        if (last > first + 1) {
            for (int b = first + 1; b <= last; ++b)
                bandEdges_[fill[size_t(b)]++] = uint32_t(i);
        } else {
            const bool second = last > first;
            bandEdges_[second ? fill[size_t(last)] : spare] = uint32_t(i);
            fill[size_t(last)] += uint32_t(second);
        }
    }
}

int PolygonInsideBatch::BandOf(double y) const {
    // Truncation is the floor here, without a library call: below 0 (or NaN) is band 0. Clamped without
    // branches: which band a point falls in cannot be guessed.
    const double b = std::min(std::max(0.0, (y - bandLo_) * bandScale_), double(bandCount_ - 1));
    return int(b);
}

bool PolygonInsideBatch::PointInPolygon(float X, float Y) const {
    if (points_.empty()) return false;
    const double x = X, y = Y;
    if (angleSumOnly_ || !(std::fabs(x) <= kLargest && std::fabs(y) <= kLargest)) {
        ++fallbacks_;
        return PolygonInsideChecker::PointInPolygon(points_, X, Y);
    }
    // Beyond every capsule and outside the bounds: winding 0.
    if (x < minX_ || x > maxX_ || y < minY_ || y > maxY_) return false;
    // Outside the window the bands know nothing.
    if (y < windowLo_ || y > windowHi_) {
        ++fallbacks_;
        return PolygonInsideChecker::PointInPolygon(points_, X, Y);
    }

    const int band = BandOf(y);
    int winding = 0;
    for (uint32_t k = bandStart_[size_t(band)]; k < bandStart_[size_t(band) + 1]; ++k) {
        const Edge& e = edges_[bandEdges_[k]];
        // Beyond the capsule's reach in y: not crossed (a crossing spans y) and not near.
        if (y < e.loY || y > e.hiY) continue;
        // Beyond it to the left of the point: the ray to +x misses; to the right: the ray meets the edge
        // whenever it spans y, the side test below being certain so far from the edge.
        if (x > e.hiX) continue;
        if (x < e.loX) {
            if (e.ay <= y) {
                if (e.cy > y) ++winding;
            } else if (e.cy <= y) {
                --winding;
            }
            continue;
        }
        const double ex = e.cx - e.ax, ey = e.cy - e.ay;
        const double wx = x - e.ax, wy = y - e.ay;
        // Distance to the segment, to know whether the point sits in the edge's capsule.
        const double len2 = ex * ex + ey * ey;
        double t = len2 > 0 ? (wx * ex + wy * ey) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = wx - t * ex, py = wy - t * ey;
        if (px * px + py * py <= e.nearSqr) {
            ++fallbacks_;
            return PolygonInsideChecker::PointInPolygon(points_, X, Y);
        }
        // Crossing of the horizontal ray to +x, half-open in y so that shared vertices count once.
        const double side = ex * wy - wx * ey;
        if (e.ay <= y) {
            if (e.cy > y && side > 0) ++winding;
        } else if (e.cy <= y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

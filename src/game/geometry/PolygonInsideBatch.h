#pragma once
// Many inside tests against one polygon, with exactly the answers of PolygonInsideChecker::PointInPolygon.
//
// Away from the outline the angle sum is 2π times the winding number, give or take rounding far below the
// 1-radian threshold, so a crossing count on a band of edges answers. Where a point lies close to an edge
// (inside a thin capsule around it) the angle of that edge is near ±π and its sign depends on rounding, so
// the point is handed to the angle sum itself.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

class PolygonInsideBatch {
public:
    PolygonInsideBatch() = default;
    /// Prepares the polygon (closing edge implied); the points are copied.
    explicit PolygonInsideBatch(std::span<const rt::Vec2> points) { Prepare(points); }

    /// Prepares another polygon in the storage of the last one (warm memory, no allocation once grown).
    void Prepare(std::span<const rt::Vec2> points);
    /// As above, with the (x, z) of each point: the ground projection of an outline.
    void PrepareGround(std::span<const rt::Vec3> points);
    /// As above, for queries whose second coordinate lies in [yLo, yHi] (others take the angle sum): only
    /// the edges near that window are sorted into bands, for a few queries against a long outline.
    void PrepareGround(std::span<const rt::Vec3> points, float yLo, float yHi);

    /// Same answer as PolygonInsideChecker::PointInPolygon(points, X, Y).
    bool PointInPolygon(float X, float Y) const;
    bool PointInPolygon(rt::Vec2 p) const { return PointInPolygon(p.x, p.y); }

    /// Number of queries so far that had to take the angle sum (for tests and benchmarks).
    uint64_t FallbackCount() const { return fallbacks_; }

private:
    struct Edge {
        double ax, ay, cx, cy;
        double nearSqr; ///< squared radius of the capsule around the edge that goes to the angle sum
        double loX, hiX, loY, hiY; ///< the capsule's box
    };

    int BandOf(double y) const;
    void Build(double yLo, double yHi);

    std::vector<rt::Vec2> points_;
    std::vector<Edge> edges_;
    std::vector<uint32_t> bandStart_; ///< first entry of each band in bandEdges_, plus an end entry
    std::vector<uint32_t> bandEdges_;
    std::vector<int> ranges_;                          ///< while building: each edge's first and last band
    std::vector<uint32_t> fill_;                       ///< while building: next free entry of each band
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0; ///< bounds grown by the largest capsule radius
    double bandLo_ = 0, bandScale_ = 0;                ///< where the bands start, and bands per unit
    double windowLo_ = 0, windowHi_ = 0;               ///< the queries the bands serve
    int bandCount_ = 0;
    bool angleSumOnly_ = false; ///< huge or non-finite coordinates: always take the angle sum
    mutable uint64_t fallbacks_ = 0;
};

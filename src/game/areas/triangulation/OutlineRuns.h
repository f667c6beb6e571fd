#pragma once
// The outline in runs of consecutive points, for finding the points near a line through the whole field.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "game/areas/triangulation/EarTriangle.h"

namespace triangulation {

// The outline cut into runs of consecutive points, runs grouped in turn: each run and group knows the chord
// from its first to its last point and how far its points stray from that chord. A line through the whole
// field meets few of them, and only those need their points looked at. Floats, four at a time, with margins
// far above their rounding: what is collected is a superset of the points near the line.
class OutlineRuns {
public:
    static constexpr size_t kRun = 8, kGroup = 8; // points per run, runs per group

    /// `scale`: the largest coordinate magnitude.
    void Reset(std::span<const rt::Vec2> pts, double scale) {
        n_ = pts.size();
        const size_t runs = (n_ + kRun - 1) / kRun, groups = (runs + kGroup - 1) / kGroup;
        xs_.assign(groups * kGroup * kRun, std::numeric_limits<float>::quiet_NaN());
        ys_.assign(xs_.size(), std::numeric_limits<float>::quiet_NaN());
        for (size_t i = 0; i < n_; ++i)
            xs_[i] = pts[i].x, ys_[i] = pts[i].y;
        slop_ = 1e-5 * (scale + 1e-30);
        Build(runs_, pts, runs, kRun, groups * kGroup, nullptr, 0);
        runList_.assign(groups * kGroup, 0);
        Build(groups_, pts, groups, kRun * kGroup, (groups + 3) / 4 * 4, &runs_, kRun);
        groupCount_ = groups;
    }

    /// Points taken out of the polygon are skipped from now on.
    void Remove(size_t i) { xs_[i] = ys_[i] = std::numeric_limits<float>::quiet_NaN(); }

    /// Appends (at least) the points not yet removed within `halfWidth` of the line through p with unit
    /// direction d, in outline order.
    void CollectNearLine(double px, double py, double dx, double dy, double halfWidth,
                         std::vector<uint32_t>& out) const {
        const Line line{float(px), float(py), float(dx), float(dy), float(halfWidth + slop_)};
        // Groups near the line, then their runs near it, then those runs' points near it. Which ones are
        // near cannot be guessed: each stage writes every candidate of a mask and keeps those whose bit is
        // set, so only the stages' own loops branch.
        uint32_t* runs = runList_.data();
        size_t runCount = 0;
        for (size_t c0 = 0; c0 < groupCount_; c0 += 64) {
            const size_t c1 = std::min(groupCount_, c0 + 64);
            uint64_t groupsIn = 0;
            for (size_t g0 = c0; g0 < c1; g0 += 4)
                groupsIn |= uint64_t(Near4(groups_, g0, line)) << (g0 - c0);
            if (c1 - c0 < 64) groupsIn &= (uint64_t{1} << (c1 - c0)) - 1;
            for (; groupsIn != 0; groupsIn &= groupsIn - 1) {
                const uint32_t r0 = uint32_t((c0 + size_t(__builtin_ctzll(groupsIn))) * kGroup);
                const unsigned runsIn = Near4(runs_, r0, line) | Near4(runs_, r0 + 4, line) << 4;
                for (uint32_t k = 0; k < kGroup; ++k) {
                    runs[runCount] = r0 + k;
                    runCount += (runsIn >> k) & 1;
                }
            }
        }
        size_t count = out.size();
        out.resize(count + kRun * runCount);
        for (size_t r = 0; r < runCount; ++r) {
            const uint32_t i0 = uint32_t(runs[r] * kRun);
            const unsigned in = Points4(i0, line) | Points4(i0 + 4, line) << 4;
            for (uint32_t k = 0; k < kRun; ++k) {
                out[count] = i0 + k;
                count += (in >> k) & 1;
            }
        }
        out.resize(count);
    }

private:
    struct Line {
        float px, py, dx, dy, reach;
    };
    // Chords four by four: x0, y0, x1, y1 and stray of chords i … i+3 at [5i/4 …].
    struct Chords {
        std::vector<float> x0, y0, x1, y1, stray;
    };

    static unsigned Mask(Ints in) { return LaneMask(in); }
    static Floats Load(const std::vector<float>& v, size_t i) {
        Floats f;
        std::memcpy(&f, &v[i], sizeof f);
        return f;
    }

    // Bit k: some point within `stray` of chord i + k may lie within reach of the line.
    static unsigned Near4(const Chords& c, size_t i, const Line& l) {
        const Floats d0 = (Load(c.x0, i) - l.px) * l.dy - (Load(c.y0, i) - l.py) * l.dx;
        const Floats d1 = (Load(c.x1, i) - l.px) * l.dy - (Load(c.y1, i) - l.py) * l.dx;
        const Floats reach = Load(c.stray, i) + l.reach;
        // Not both beyond the strip on the same side (NaN chords of padding compare false on both sides).
        return Mask(((d0 <= reach) | (d1 <= reach)) & ((d0 >= -reach) | (d1 >= -reach)));
    }

    unsigned Points4(size_t i, const Line& l) const {
        const Floats d = (Load(xs_, i) - l.px) * l.dy - (Load(ys_, i) - l.py) * l.dx;
        return Mask((d <= l.reach) & (d >= -l.reach));
    }

    // Squared distance from q to the segment from (x0, y0) along e, with inv = 1 / |e|² (0 when e is
    // nothing).
    static double SegmentDistanceSqr(double qx, double qy, double x0, double y0, double ex, double ey,
                                     double inv) {
        qx -= x0, qy -= y0;
        const double t = std::clamp((qx * ex + qy * ey) * inv, 0.0, 1.0);
        return (qx - t * ex) * (qx - t * ex) + (qy - t * ey) * (qy - t * ey);
    }
    static double SegmentDistance(double qx, double qy, double x0, double y0, double ex, double ey,
                                  double inv) {
        return std::sqrt(SegmentDistanceSqr(qx, qy, x0, y0, ex, ey, inv));
    }

    // Chords over `count` stretches of `size` points, padded with NaN. With `parts` (chords over stretches
    // of `partSize` points that tile these), a point's distance is bounded through the part it lies in: the
    // part's chord ends are points, and every point of that chord is no farther than its farther end.
    void Build(Chords& c, std::span<const rt::Vec2> pts, size_t count, size_t size, size_t padded,
               const Chords* parts, size_t partSize) const {
        for (std::vector<float>* v : {&c.x0, &c.y0, &c.x1, &c.y1, &c.stray})
            v->assign(padded, std::numeric_limits<float>::quiet_NaN());
        for (size_t k = 0; k < count; ++k) {
            const size_t first = k * size, last = std::min(n_, first + size) - 1;
            const double x0 = pts[first].x, y0 = pts[first].y, ex = pts[last].x - x0, ey = pts[last].y - y0;
            const double len2 = ex * ex + ey * ey, inv = len2 > 0 ? 1.0 / len2 : 0.0;
            double stray = 0;
            if (parts == nullptr) {
                // The square root of the largest square: the root is monotonic, so the same as the largest
                // root.
                for (size_t i = first; i <= last; ++i)
                    stray = std::max(stray, SegmentDistanceSqr(pts[i].x, pts[i].y, x0, y0, ex, ey, inv));
                stray = std::sqrt(stray);
            } else {
                for (size_t p = first / partSize; p * partSize <= last; ++p) {
                    const double d0 = SegmentDistance(parts->x0[p], parts->y0[p], x0, y0, ex, ey, inv);
                    const double d1 = SegmentDistance(parts->x1[p], parts->y1[p], x0, y0, ex, ey, inv);
                    stray = std::max(stray, std::max(d0, d1) + double(parts->stray[p]));
                }
            }
            c.x0[k] = float(x0), c.y0[k] = float(y0), c.x1[k] = pts[last].x, c.y1[k] = pts[last].y;
            c.stray[k] = float(stray + slop_);
        }
    }

    size_t n_ = 0;
    std::vector<float> xs_, ys_; ///< the points, NaN once removed and past the end
    double slop_ = 0;            ///< far above the rounding of float distances within the field
    Chords runs_, groups_;
    size_t groupCount_ = 0;
    mutable std::vector<uint32_t> runList_; ///< CollectNearLine's runs near its line
};

} // namespace triangulation

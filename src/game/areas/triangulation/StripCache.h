#pragma once
// The points near the lines of flat ears, collected once per line.

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "game/areas/triangulation/EarTriangle.h"
#include "game/areas/triangulation/OutlineRuns.h"
#include "game/areas/triangulation/SearchPlan.h"

namespace triangulation {

// Flat ears come in runs along each densified segment, all with nearly the same line. The points within a
// wider strip around the first one's line are collected once and serve every later strip of a triangle whose
// corners the list holds, as long as the new strip lies inside the wider one over the whole grid (points only
// ever leave the polygon, so the list stays a superset).
class StripCache {
public:
    void Reset(size_t pointCount) {
        entryOf_.assign(pointCount, -1);
        entries_.clear();
        points_.clear();
        xs_.clear();
        ys_.clear();
    }

    /// A remaining point that spoils flat ear t, whose strip is s, or -1.
    int Spoiler(const OutlineRuns& runs, const SearchPlan& s, const EarTriangle& t, double reach,
                const int* removed, std::span<const rt::Vec2> points) {
        for (int corner : {t.b, t.a, t.c}) {
            const int index = entryOf_[size_t(corner)];
            if (index < 0) continue;
            const Entry& e = entries_[size_t(index)];
            // Largest distance from the cached line of a point of the new strip within `reach` of its middle.
            const double offset = std::fabs((s.px - e.px) * e.dy - (s.py - e.py) * e.dx);
            const double turn = std::fabs(s.dx * e.dy - s.dy * e.dx);
            if (offset + reach * turn + s.w > 0.99 * e.w) continue;
            return AnyOf(e, removed, t);
        }
        const int index = int(entries_.size());
        Entry& e = entries_.emplace_back(Entry{s.px, s.py, s.dx, s.dy, 4.0 * s.w + 1e-4 * reach, 0, 0});
        e.first = uint32_t(points_.size());
        runs.CollectNearLine(e.px, e.py, e.dx, e.dy, e.w, points_);
        e.last = uint32_t(points_.size());
        for (uint32_t k = e.first; k < e.last; ++k) {
            entryOf_[points_[k]] = index;
            xs_.push_back(points[points_[k]].x);
            ys_.push_back(points[points_[k]].y);
        }
        // Padding up to a multiple of four that no test takes in.
        while ((points_.size() - e.first) % 4 != 0) {
            points_.push_back(0);
            xs_.push_back(std::numeric_limits<float>::quiet_NaN());
            ys_.push_back(std::numeric_limits<float>::quiet_NaN());
        }
        return AnyOf(e, removed, t);
    }

private:
    struct Entry {
        double px = 0, py = 0, dx = 0, dy = 0, w = 0;
        uint32_t first, last; ///< its points in points_
    };

    // The entry's point that spoils t, four at a time, or -1; points taken out of the polygon since do not
    // count.
    int AnyOf(const Entry& e, const int* removed, const EarTriangle& t) const {
        for (uint32_t k = e.first; k < e.last; k += 4) {
            for (unsigned in = t.Spoiled4(&xs_[k], &ys_[k], &points_[k]); in != 0; in &= in - 1) {
                const uint32_t p = points_[k + uint32_t(__builtin_ctz(in))];
                if (!removed[p]) return int(p);
            }
        }
        return -1;
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> points_; ///< the points of every entry, entry after entry
    std::vector<float> xs_, ys_;   ///< and their coordinates
    std::vector<int> entryOf_;     ///< per point, the latest entry that lists it
};

} // namespace triangulation

#pragma once
// The fast ear clipping itself: the reference's walk over the corners, with the searches of the other headers
// in place of its scan of every point.

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "game/areas/Triangulator.h"
#include "game/areas/triangulation/EarTriangle.h"
#include "game/areas/triangulation/OutlineRuns.h"
#include "game/areas/triangulation/PointGrid.h"
#include "game/areas/triangulation/SearchPlan.h"
#include "game/areas/triangulation/StallFinish.h"
#include "game/areas/triangulation/StripCache.h"

namespace triangulation {

// Everything one ear clipping works in, kept between calls by whoever owns the scratch.
struct ClipperStorage {
    std::vector<int> next, prev;
    std::vector<int> failedBy;   ///< per node
    std::vector<int> removed;    ///< per point (not bytes: a byte store could alias every pointer)
    std::vector<int> remaining;  ///< for finishing a stalled walk
    std::vector<uint32_t> order; ///< likewise
    MeetHint meet;               ///< where the last outline that stalled crosses itself
    PointGrid grid;
    OutlineRuns runs;
    StripCache strips;
};

// One run of the ear clipping.
class EarClipper {
public:
    EarClipper(std::span<const rt::Vec2> points, ClipperStorage& storage)
        : points_(points), n_(int(points.size())), storage_(storage), grid_(storage.grid),
          runs_(storage.runs), strips_(storage.strips) {
        const size_t n = points.size();
        storage.next.resize(n), storage.prev.resize(n);
        storage.failedBy.assign(n, kUnknown);
        storage.removed.assign(n, 0);
        next_ = storage.next.data(), prev_ = storage.prev.data();
        failedBy_ = storage.failedBy.data(), removed_ = storage.removed.data();
        grid_.Reset(points);
        diagonal_ = grid_.Diagonal();
        runs_.Reset(points, grid_.Scale());
        strips_.Reset(n);
        if (!(Triangulator::Area(points) > 0)) flip_ = n_ - 1, sign_ = -1;
        for (int i = 0; i < n_; ++i) {
            next_[size_t(i)] = i + 1;
            prev_[size_t(i)] = i - 1;
        }
        next_[size_t(n_ - 1)] = 0;
        prev_[0] = n_ - 1;
    }

    std::vector<int> Run() {
        std::vector<int> indices;
        indices.reserve(size_t(3 * (n_ - 2)));
        int head = 0;
        int nv = n_;
        int count = 2 * nv;
        // The reference's array position v as a node, or pastEnd when it points one beyond the last node.
        int cur = prev_[size_t(head)];
        bool pastEnd = false;
        while (nv > 2) {
            if (count-- <= 0) {
                if (!triangulation::FinishStalled(points_, indices, storage_.remaining, storage_.order,
                                                  &storage_.meet))
                    return indices;
                break;
            }
            const int uN = pastEnd ? head : cur;
            const int vN = next_[size_t(uN)];
            const int wN = next_[size_t(vN)];
            if (IsEar(uN, vN, wN)) {
                indices.push_back(Vert(uN));
                indices.push_back(Vert(vN));
                indices.push_back(Vert(wN));
                const bool wasLast = vN == prev_[size_t(head)];
                if (vN == head) head = wN;
                next_[size_t(uN)] = wN;
                prev_[size_t(wN)] = uN;
                failedBy_[size_t(uN)] = failedBy_[size_t(wN)] = kUnknown;
                removed_[size_t(Vert(vN))] = 1;
                grid_.Remove(uint32_t(Vert(vN)));
                runs_.Remove(size_t(Vert(vN)));
                --nv;
                count = 2 * nv;
                // The array shifts down over the clipped entry: position v now holds the next node.
                pastEnd = wasLast;
                cur = wN;
            } else {
                pastEnd = false;
                cur = vN;
            }
        }
        std::reverse(indices.begin(), indices.end());
        return indices;
    }

private:
    // Why a corner last failed while its neighbours stayed: not convex enough, or a point that lay inside.
    static constexpr int kUnknown = -2, kNotConvex = -1;

    bool IsEar(int uN, int vN, int wN) {
        // One branch on the memo (whether a corner still fails cannot be guessed).
        const int memo = failedBy_[size_t(vN)];
        const bool spoiled = (memo >= 0) & (removed_[size_t(std::max(memo, 0))] == 0);
        if ((memo == kNotConvex) | spoiled) return false;
        const int a = Vert(uN), b = Vert(vN), c = Vert(wN);
        const rt::Vec2 A = points_[size_t(a)], B = points_[size_t(b)], C = points_[size_t(c)];
        if (Triangulator::CornerCross(A, B, C) <= std::numeric_limits<float>::denorm_min()) {
            failedBy_[size_t(vN)] = kNotConvex;
            return false;
        }
        const EarTriangle t(A, B, C, a, b, c);
        const int spoiler = Spoiler(t, uN, wN);
        failedBy_[size_t(vN)] = spoiler;
        return spoiler < 0;
    }

    // A remaining point other than the corners that InsideTriangle accepts, or -1.
    int Spoiler(const EarTriangle& t, int uN, int wN) {
        int found = -1;
        auto spoils = [&](uint32_t p, float qx, float qy) {
            if (!t.Spoiled(p, qx, qy)) return false;
            found = int(p);
            return true;
        };
        const SearchPlan plan = Plan(t, diagonal_);
        switch (plan.kind) {
        case Search::Box:
            return grid_.FirstInBox(plan.x0, plan.y0, plan.x1, plan.y1, t);
        case Search::Strip:
            if (std::isfinite(plan.s0) && std::isfinite(plan.s1)) {
                // A short strip: its box is cheaper to search than its columns.
                const double ax = plan.px + plan.s0 * plan.dx, ay = plan.py + plan.s0 * plan.dy;
                const double bx = plan.px + plan.s1 * plan.dx, by = plan.py + plan.s1 * plan.dy;
                const double x0 = std::min(ax, bx) - plan.w, x1 = std::max(ax, bx) + plan.w;
                const double y0 = std::min(ay, by) - plan.w, y1 = std::max(ay, by) + plan.w;
                if ((grid_.CellX(x1) - grid_.CellX(x0) + 1) * (grid_.CellY(y1) - grid_.CellY(y0) + 1) <= 6)
                    return grid_.FirstInBox(x0, y0, x1, y1, t);
                else
                    grid_.AnyInStrip(plan.px, plan.py, plan.dx, plan.dy, plan.w, spoils, plan.s0, plan.s1);
                return found;
            }
            return strips_.Spoiler(runs_, plan, t, diagonal_, removed_, points_);
        case Search::All:
            break;
        }
        for (int k = next_[size_t(wN)]; k != uN; k = next_[size_t(k)])
            if (spoils(uint32_t(Vert(k)), points_[size_t(Vert(k))].x, points_[size_t(Vert(k))].y)) break;
        return found;
    }

    std::span<const rt::Vec2> points_;
    int n_;
    ClipperStorage& storage_;
    // Node k of the ring holds point k, or n − 1 − k for an outline that runs clockwise: node order is the
    // reference's array order.
    int flip_ = 0, sign_ = 1;
    int Vert(int node) const { return flip_ + sign_ * node; }
    int *next_, *prev_;
    int* failedBy_; ///< per node
    int* removed_;  ///< per point
    PointGrid& grid_;
    double diagonal_ = 0; ///< also the reach from a strip's middle to any point of the grid
    OutlineRuns& runs_;
    StripCache& strips_;
};

} // namespace triangulation

// Triangulator::Triangulate: the reference ear clipping step for step, with its costly parts replaced.
//
// The reference tries the same corners in the same order and accepts the same ears as long as Snip gives the
// same answers; only Snip's search for a remaining point inside the candidate triangle is expensive. Here the
// points sit in a uniform grid, and only cells that can hold a point the float InsideTriangle test would
// accept are searched, with that same test. The remaining polygon is a linked list instead of an array that
// shifts on every clipped ear; positions in the array map to nodes of the list.
//
// Which cells: InsideTriangle's float products are exact up to a relative 2^-24 per operation, so a point P
// it accepts has cross(e, P − V) ≥ −kSlack·|e|·|P − V| for each edge e (starting at V) of the triangle.
// - A triangle whose smallest angle is not tiny only accepts points within a small margin of its box.
// - A flat triangle (nine collinear points per densified segment give many: their float corner cross is a
//   rounding-sized positive number) can accept points far along its line, but only within a thin strip
//   around its longest side; the cells along that strip are searched.
// - Anything else (a needle of rounding width) scans all remaining points, as the reference does.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/areas/Triangulator.h"

#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// Eight units of float rounding: more than twice the worst case of InsideTriangle's three roundings.
constexpr double kSlack = 8.0 * 5.9604644775390625e-8;
// Beyond this (or not finite) float products may overflow and the error bounds fail: the reference decides.
constexpr float kLargest = 1e18f;
// Triangles whose smallest angle has a sine below this are not searched by their box.
constexpr double kThinSine = 1e-3;

class Grid {
public:
    explicit Grid(std::span<const rt::Vec2> pts) {
        const size_t n = pts.size();
        minX_ = maxX_ = pts[0].x, minY_ = maxY_ = pts[0].y;
        for (const rt::Vec2& p : pts) {
            minX_ = std::min(minX_, double(p.x)), maxX_ = std::max(maxX_, double(p.x));
            minY_ = std::min(minY_, double(p.y)), maxY_ = std::max(maxY_, double(p.y));
        }
        const double w = maxX_ - minX_, h = maxY_ - minY_;
        // About four points per cell: cheaper to test a few more points than to visit more cells.
        if (w > 0 && h > 0) {
            nx_ = int(std::clamp(std::round(std::sqrt(double(n) * 0.25 * w / h)), 1.0, 4096.0));
            ny_ = int(std::clamp(std::round(double(n) * 0.25 / nx_), 1.0, 4096.0));
        } else {
            nx_ = w > 0 ? int(std::min<size_t>(n, 4096)) : 1;
            ny_ = h > 0 ? int(std::min<size_t>(n, 4096)) : 1;
        }
        sx_ = w > 0 ? nx_ / w : 0;
        sy_ = h > 0 ? ny_ / h : 0;
        start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
        std::vector<uint32_t> cellOf(n);
        for (size_t i = 0; i < n; ++i) {
            cellOf[i] = uint32_t(CellY(pts[i].y) * nx_ + CellX(pts[i].x));
            ++start_[cellOf[i] + 1];
        }
        for (size_t c = 0; c + 1 < start_.size(); ++c)
            start_[c + 1] += start_[c];
        items_.resize(n);
        coords_.resize(n);
        slot_.resize(n);
        end_.assign(start_.begin(), start_.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            slot_[i] = end_[cellOf[i]];
            coords_[end_[cellOf[i]]] = pts[i];
            items_[end_[cellOf[i]]++] = uint32_t(i);
        }
        cellOf_ = std::move(cellOf);
        bx_ = (nx_ + kBlock - 1) / kBlock;
        blockLive_.assign(size_t(bx_) * size_t((ny_ + kBlock - 1) / kBlock), 0);
        for (size_t i = 0; i < n; ++i)
            ++blockLive_[BlockOf(cellOf_[i])];
    }

    /// Takes a point out of its cell (clipped ears' middle points can spoil nothing more).
    void Remove(uint32_t p) {
        const uint32_t cell = cellOf_[p], lastSlot = --end_[cell], last = items_[lastSlot];
        items_[slot_[p]] = last;
        coords_[slot_[p]] = coords_[lastSlot];
        slot_[last] = slot_[p];
        --blockLive_[BlockOf(cell)];
    }

    int CellX(double x) const { return Clamp((x - minX_) * sx_, nx_); }
    int CellY(double y) const { return Clamp((y - minY_) * sy_, ny_); }
    double Diagonal() const { return std::hypot(maxX_ - minX_, maxY_ - minY_); }

    /// Calls f(point index, point) for the points in cells cx0..cx1 × cy0..cy1; true as soon as f returns
    /// true. Blocks of cells without points left are skipped whole: late in the clipping most of the grid is
    /// empty.
    template <class F> bool AnyInCells(int cx0, int cx1, int cy0, int cy1, F&& f) const {
        for (int by = cy0 / kBlock; by <= cy1 / kBlock; ++by) {
            for (int bx = cx0 / kBlock; bx <= cx1 / kBlock; ++bx) {
                if (blockLive_[size_t(by) * size_t(bx_) + size_t(bx)] == 0) continue;
                const int y0 = std::max(cy0, by * kBlock), y1 = std::min(cy1, by * kBlock + kBlock - 1);
                const int x0 = std::max(cx0, bx * kBlock), x1 = std::min(cx1, bx * kBlock + kBlock - 1);
                for (int cy = y0; cy <= y1; ++cy) {
                    const size_t row = size_t(cy) * size_t(nx_);
                    for (size_t c = row + size_t(x0), last = row + size_t(x1); c <= last; ++c)
                        for (uint32_t k = start_[c]; k < end_[c]; ++k)
                            if (f(items_[k], coords_[k])) return true;
                }
            }
        }
        return false;
    }

    /// Calls f for every point in cells overlapping the box; true as soon as f returns true.
    template <class F> bool AnyInBox(double x0, double y0, double x1, double y1, F&& f) const {
        return AnyInCells(CellX(x0), CellX(x1), CellY(y0), CellY(y1), f);
    }

    /// Calls f for every point in cells that meet the strip of half-width `halfWidth` around the line through
    /// p with unit direction d, nearest cells along the line first; true as soon as f returns true.
    /// Only the part of the strip between line parameters s0 and s1 (from p along d) is searched.
    template <class F>
    bool AnyInStrip(double px, double py, double dx, double dy, double halfWidth, F&& f,
                    double s0 = -std::numeric_limits<double>::infinity(),
                    double s1 = std::numeric_limits<double>::infinity()) const {
        // Walk across the line's main axis; the other axis spans the strip over each column (or row).
        bool alongX = std::fabs(dx) >= std::fabs(dy);
        // A grid flat along one axis has a single column or row that way; walk the other.
        if (alongX && sx_ == 0) alongX = false;
        if (!alongX && sy_ == 0) alongX = true;
        const double main = alongX ? dx : dy;
        const double slope = (alongX ? dy : dx) / main;
        const double spread = halfWidth / std::fabs(main);
        const int count = alongX ? nx_ : ny_;
        const double lo = alongX ? minX_ : minY_, scale = alongX ? sx_ : sy_;
        const double crossLo = alongX ? minY_ : minX_, crossHi = alongX ? maxY_ : maxX_;
        const double origin = alongX ? px : py, crossOrigin = alongX ? py : px;
        const double width = 1.0 / scale; // of a column
        auto visit = [&](int c) {
            const double a = lo + c * width;
            double ya = crossOrigin + (a - origin) * slope, yb = ya + width * slope;
            if (ya > yb) std::swap(ya, yb);
            ya -= spread, yb += spread;
            if (yb < crossLo || ya > crossHi) return false;
            if (alongX) return AnyInCells(c, c, CellY(ya), CellY(yb), f);
            return AnyInCells(CellX(ya), CellX(yb), c, c, f);
        };
        // Only the columns where the strip is within the grid's other extent.
        int first = 0, last = count - 1;
        if (std::fabs(slope) > 1e-12) {
            double xa = origin + (crossLo - spread - crossOrigin) / slope;
            double xb = origin + (crossHi + spread - crossOrigin) / slope;
            if (xa > xb) std::swap(xa, xb);
            first = std::max(first, Clamp((xa - lo) * scale - 1, count));
            last = std::min(last, Clamp((xb - lo) * scale + 1, count));
        }
        if (std::isfinite(s0) && std::isfinite(s1)) {
            double m0 = origin + s0 * main, m1 = origin + s1 * main;
            if (m0 > m1) std::swap(m0, m1);
            first = std::max(first, Clamp((m0 - halfWidth - lo) * scale, count));
            last = std::min(last, Clamp((m1 + halfWidth - lo) * scale, count));
        }
        const int mid = std::clamp(alongX ? CellX(px) : CellY(py), first, last);
        for (int c = mid; c <= last; ++c)
            if (visit(c)) return true;
        for (int c = mid - 1; c >= first; --c)
            if (visit(c)) return true;
        return false;
    }

private:
    // Cell index of a scaled coordinate: truncation is floor for the non-negative ones.
    static int Clamp(double c, int count) {
        if (!(c >= 0)) return 0;
        return c >= count ? count - 1 : int(c);
    }

    double minX_, maxX_, minY_, maxY_;
    double sx_ = 0, sy_ = 0;
    int nx_ = 1, ny_ = 1;
    std::vector<uint32_t> start_;  ///< per cell, row by row, the first entry in items_, plus an end entry
    std::vector<uint32_t> end_;    ///< per cell, one past its last point still in the polygon
    std::vector<uint32_t> items_;  ///< point indices, cell by cell
    std::vector<rt::Vec2> coords_; ///< their coordinates, in the same order
    std::vector<uint32_t> slot_;   ///< per point, its place in items_
    std::vector<uint32_t> cellOf_;
    static constexpr int kBlock = 4;  ///< cells per side of a block
    int bx_ = 1;                      ///< blocks per row
    std::vector<uint32_t> blockLive_; ///< per block, the points still in the polygon

    size_t BlockOf(uint32_t cell) const {
        return size_t(int(cell) / nx_ / kBlock) * size_t(bx_) + size_t(int(cell) % nx_ / kBlock);
    }
};

struct Corner {
    rt::Vec2 A, B, C;
    int a, b, c; // point indices
};

enum class Search { Box, Strip, All };

// Chooses how to find the points InsideTriangle may accept, with the box or strip to search.
struct SearchPlan {
    Search kind = Search::All;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;        // box
    double px = 0, py = 0, dx = 0, dy = 0, w = 0; // strip: point, unit direction, half-width
    double s0 = 0, s1 = 0;                        // strip: the part that can hold accepted points, if finite
};

SearchPlan Plan(const Corner& t, double gridDiagonal) {
    SearchPlan plan;
    const double P[3][2] = {{t.A.x, t.A.y}, {t.B.x, t.B.y}, {t.C.x, t.C.y}};
    double len[3]; // side k runs from corner k to corner k+1
    for (int k = 0; k < 3; ++k) {
        const double ex = P[(k + 1) % 3][0] - P[k][0], ey = P[(k + 1) % 3][1] - P[k][1];
        len[k] = std::sqrt(ex * ex + ey * ey);
    }
    const double cross =
        std::fabs((P[1][0] - P[0][0]) * (P[2][1] - P[0][1]) - (P[1][1] - P[0][1]) * (P[2][0] - P[0][0]));
    const double longest = std::max({len[0], len[1], len[2]});
    if (!(std::min({len[0], len[1], len[2]}) > 0)) return plan;
    // The sine at a corner is cross over the product of its two sides: the smallest has the largest product.
    const double sine = cross / std::max({len[0] * len[1], len[1] * len[2], len[2] * len[0]});
    if (sine >= kThinSine) {
        // A point at distance R outside the triangle lies at least R·sin(θmin/2) ≥ R·sine/2 outside one side
        // line, while the float test forgives at most kSlack·(R + longest).
        const double margin = 2.0 * kSlack * longest / (0.5 * sine - kSlack);
        plan.kind = Search::Box;
        plan.x0 = std::min({P[0][0], P[1][0], P[2][0]}) - margin,
        plan.x1 = std::max({P[0][0], P[1][0], P[2][0]}) + margin;
        plan.y0 = std::min({P[0][1], P[1][1], P[2][1]}) - margin,
        plan.y1 = std::max({P[0][1], P[1][1], P[2][1]}) + margin;
        return plan;
    }
    // Longest side from corner k to k+1, apex the third corner.
    const int k = len[0] == longest ? 0 : (len[1] == longest ? 1 : 2);
    const double* X = P[k];
    const double* Y = P[(k + 1) % 3];
    const double* Z = P[(k + 2) % 3];
    const double dx = (Y[0] - X[0]) / longest, dy = (Y[1] - X[1]) / longest;
    const double along = (Z[0] - X[0]) * dx + (Z[1] - X[1]) * dy;
    const double height = cross / longest;
    // Flat: the angles at both ends of the longest side are small (cosines above 0.5). Then, measured across
    // the side's line, an accepted point lies between −kSlack·D and height + kSlack·D / cos, with D the
    // largest distance within the grid.
    const double cosX = along / len[(k + 2) % 3], cosY = (longest - along) / len[(k + 1) % 3];
    if (!(cosX >= 0.5 && cosY >= 0.5)) return plan;
    plan.kind = Search::Strip;
    plan.px = (X[0] + Y[0]) * 0.5, plan.py = (X[1] + Y[1]) * 0.5;
    plan.dx = dx, plan.dy = dy;
    plan.w = height + 2.0 * (2.0 * kSlack * (gridDiagonal + longest)) + 1e-12 * gridDiagonal;
    // Beyond an end whose angle has sine σ, an accepted point t further along has t·σ ≤ 2·kSlack·(t + w + L)
    // (the end's side and the longest side each forgive kSlack·distance); doubled for safety.
    const double slack = 2.0 * kSlack;
    auto beyond = [&](double sine) {
        return sine > 2.0 * slack ? 2.0 * slack * (plan.w + longest) / (sine - slack) + 1e-12 * gridDiagonal
                                  : std::numeric_limits<double>::infinity();
    };
    const double half = 0.5 * longest;
    plan.s0 = -half - beyond(height / len[(k + 2) % 3]);
    plan.s1 = half + beyond(height / len[(k + 1) % 3]);
    return plan;
}

// Flat ears come in runs along each densified segment, all with nearly the same line. The points within a
// wider strip around the first one's line are collected once and serve every later strip of a triangle whose
// corners the list holds, as long as the new strip lies inside the wider one over the whole grid (points only
// ever leave the polygon, so the list stays a superset).
class StripCache {
public:
    explicit StripCache(size_t pointCount) : entryOf_(pointCount, -1) {}

    template <class F>
    bool Any(const Grid& grid, const SearchPlan& s, const Corner& t, double reach,
             const std::vector<uint8_t>& removed, std::span<const rt::Vec2> points, F&& spoils) {
        for (int corner : {t.b, t.a, t.c}) {
            const int index = entryOf_[size_t(corner)];
            if (index < 0) continue;
            const Entry& e = entries_[size_t(index)];
            // Largest distance from the cached line of a point of the new strip within `reach` of its middle.
            const double offset = std::fabs((s.px - e.px) * e.dy - (s.py - e.py) * e.dx);
            const double turn = std::fabs(s.dx * e.dy - s.dy * e.dx);
            if (offset + reach * turn + s.w > 0.99 * e.w) continue;
            for (uint32_t p : e.points)
                if (!removed[p] && spoils(p, points[p])) return true;
            return false;
        }
        const int index = int(entries_.size());
        Entry& e = entries_.emplace_back(Entry{s.px, s.py, s.dx, s.dy, 4.0 * s.w + 1e-4 * reach, {}});
        grid.AnyInStrip(e.px, e.py, e.dx, e.dy, e.w, [&](uint32_t p, rt::Vec2 q) {
            const double d = std::fabs((double(q.x) - e.px) * e.dy - (double(q.y) - e.py) * e.dx);
            if (d <= e.w) e.points.push_back(p), entryOf_[p] = index;
            return false;
        });
        for (uint32_t p : e.points)
            if (spoils(p, points[p])) return true;
        return false;
    }

private:
    struct Entry {
        double px = 0, py = 0, dx = 0, dy = 0, w = 0;
        std::vector<uint32_t> points;
    };
    std::vector<Entry> entries_;
    std::vector<int> entryOf_; ///< per point, the latest entry that lists it
};

} // namespace

std::vector<int> Triangulator::Triangulate(std::span<const rt::Vec2> points) {
    const int n = int(points.size());
    if (n < 3) return {};
    for (const rt::Vec2& p : points)
        if (!(std::fabs(p.x) <= kLargest && std::fabs(p.y) <= kLargest)) return TriangulateLiteral(points);

    std::vector<int> indices;
    indices.reserve(size_t(3 * (n - 2)));

    // Node k of the ring holds point vert[k]; node order is the reference's array order.
    const size_t nodes = static_cast<size_t>(n);
    std::vector<int> vert(nodes), next(nodes), prev(nodes);
    const bool ccw = Area(points) > 0;
    for (int i = 0; i < n; ++i) {
        vert[size_t(i)] = ccw ? i : n - 1 - i;
        next[size_t(i)] = (i + 1) % n;
        prev[size_t(i)] = (i + n - 1) % n;
    }
    std::vector<uint8_t> removed(nodes, 0); // by point index
    Grid grid(points);
    const double diagonal = grid.Diagonal();
    const double reach = diagonal; // from a strip's middle (between two grid points) to any point of the grid
    StripCache strips(nodes);
    int head = 0;

    auto isEar = [&](int uN, int vN, int wN) {
        const Corner t{points[size_t(vert[size_t(uN)])],
                       points[size_t(vert[size_t(vN)])],
                       points[size_t(vert[size_t(wN)])],
                       vert[size_t(uN)],
                       vert[size_t(vN)],
                       vert[size_t(wN)]};
        if (CornerCross(t.A, t.B, t.C) <= std::numeric_limits<float>::denorm_min()) return false;
        auto spoils = [&](uint32_t p, rt::Vec2 q) {
            return int(p) != t.a && int(p) != t.b && int(p) != t.c && InsideTriangle(t.A, t.B, t.C, q);
        };
        const SearchPlan plan = Plan(t, diagonal);
        switch (plan.kind) {
        case Search::Box:
            return !grid.AnyInBox(plan.x0, plan.y0, plan.x1, plan.y1, spoils);
        case Search::Strip:
            if (std::isfinite(plan.s0) && std::isfinite(plan.s1)) {
                // A short strip: its box is cheaper to search than its columns.
                const double ax = plan.px + plan.s0 * plan.dx, ay = plan.py + plan.s0 * plan.dy;
                const double bx = plan.px + plan.s1 * plan.dx, by = plan.py + plan.s1 * plan.dy;
                const double x0 = std::min(ax, bx) - plan.w, x1 = std::max(ax, bx) + plan.w;
                const double y0 = std::min(ay, by) - plan.w, y1 = std::max(ay, by) + plan.w;
                if ((grid.CellX(x1) - grid.CellX(x0) + 1) * (grid.CellY(y1) - grid.CellY(y0) + 1) <= 6)
                    return !grid.AnyInBox(x0, y0, x1, y1, spoils);
                return !grid.AnyInStrip(plan.px, plan.py, plan.dx, plan.dy, plan.w, spoils, plan.s0, plan.s1);
            }
            return !strips.Any(grid, plan, t, reach, removed, points, spoils);
        case Search::All:
            break;
        }
        for (int k = next[size_t(wN)]; k != uN; k = next[size_t(k)])
            if (InsideTriangle(t.A, t.B, t.C, points[size_t(vert[size_t(k)])])) return false;
        return true;
    };

    int nv = n;
    int count = 2 * nv;
    // The reference's array position v as a node, or pastEnd when it points one beyond the last node.
    int cur = prev[size_t(head)];
    bool pastEnd = false;
    while (nv > 2) {
        if (count-- <= 0) return indices;
        const int uN = pastEnd ? head : cur;
        const int vN = next[size_t(uN)];
        const int wN = next[size_t(vN)];
        if (isEar(uN, vN, wN)) {
            indices.push_back(vert[size_t(uN)]);
            indices.push_back(vert[size_t(vN)]);
            indices.push_back(vert[size_t(wN)]);
            const bool wasLast = vN == prev[size_t(head)];
            if (vN == head) head = wN;
            next[size_t(uN)] = wN;
            prev[size_t(wN)] = uN;
            removed[size_t(vert[size_t(vN)])] = 1;
            grid.Remove(uint32_t(vert[size_t(vN)]));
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

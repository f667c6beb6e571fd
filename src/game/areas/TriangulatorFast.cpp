// Triangulator::Triangulate: the reference ear clipping step for step, with its costly parts replaced.
//
// The reference tries the same corners in the same order and accepts the same ears as long as Snip gives the
// same answers; only Snip's search for a remaining point inside the candidate triangle is expensive. Here the
// points sit in a uniform grid, and only cells that can hold a point the float InsideTriangle test would
// accept are searched, with that same test. The remaining polygon is a linked list instead of an array that
// shifts on every clipped ear; positions in the array map to nodes of the list. A corner that failed keeps
// failing while its neighbours stay and the point that spoiled it remains, so that point is remembered.
//
// Which cells: InsideTriangle's float products are exact up to a relative 2^-24 per operation, so a point P
// it accepts has cross(e, P − V) ≥ −kSlack·|e|·|P − V| for each edge e (starting at V) of the triangle.
// - A triangle whose smallest angle is not tiny only accepts points within a small margin of its box.
// - A flat triangle (nine collinear points per densified segment give many: their float corner cross is a
//   rounding-sized positive number) can accept points far along its line, but only within a thin strip
//   around its longest side; the cells along that strip are searched.
// - Anything else (a needle of rounding width) scans all remaining points, as the reference does.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <immintrin.h>
#endif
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
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

// Bit k set when lane k is true (all ones).
inline unsigned LaneMask(Ints in) {
#ifdef __SSE2__
    return unsigned(_mm_movemask_ps(__m128(in)));
#else
    return unsigned(in[0] & 1) | unsigned(in[1] & 2) | unsigned(in[2] & 4) | unsigned(in[3] & 8);
#endif
}

// A candidate ear as InsideTriangle sees it: the side vectors it computes are the same for every point, so
// they are computed once; the per-point work gives the same float results.
struct Triangle {
    explicit Triangle(rt::Vec2 A, rt::Vec2 B, rt::Vec2 C, int a, int b, int c)
        : A(A), B(B), C(C), ax(C.x - B.x), ay(C.y - B.y), bx(A.x - C.x), by(A.y - C.y), cx(B.x - A.x),
          cy(B.y - A.y), a(a), b(b), c(c) {}
    rt::Vec2 A, B, C;
    float ax, ay, bx, by, cx, cy;
    int a, b, c; // point indices of the corners

    /// Triangulator::InsideTriangle(A, B, C, (px, py)), without branches.
    bool Takes(float px, float py) const {
        const float aCROSSbp = ax * (py - B.y) - ay * (px - B.x);
        const float cCROSSap = cx * (py - A.y) - cy * (px - A.x);
        const float bCROSScp = bx * (py - C.y) - by * (px - C.x);
        return (aCROSSbp >= 0.0f) & (bCROSScp >= 0.0f) & (cCROSSap >= 0.0f);
    }
    /// Spoiled for four points at once: bit i for xs[i], ys[i], ids[i].
    unsigned Spoiled4(const float* xs, const float* ys, const uint32_t* ids) const {
        Floats px, py;
        Ints id;
        std::memcpy(&px, xs, sizeof px);
        std::memcpy(&py, ys, sizeof py);
        std::memcpy(&id, ids, sizeof id);
        const Floats aCROSSbp = ax * (py - B.y) - ay * (px - B.x);
        const Floats cCROSSap = cx * (py - A.y) - cy * (px - A.x);
        const Floats bCROSScp = bx * (py - C.y) - by * (px - C.x);
        const Ints in =
            (aCROSSbp >= 0.0f) & (bCROSScp >= 0.0f) & (cCROSSap >= 0.0f) & (id != a) & (id != b) & (id != c);
        return LaneMask(in);
    }
    /// Whether the point with index p at (px, py) spoils this ear.
    bool Spoiled(uint32_t p, float px, float py) const {
        return Takes(px, py) & (int(p) != a) & (int(p) != b) & (int(p) != c);
    }
};

// The remaining points in a uniform grid of cells, about four points to a cell.
class Grid {
public:
    /// Sorts the points into cells, reusing the storage of earlier calls.
    void Reset(std::span<const rt::Vec2> pts) {
        const size_t n = pts.size();
        float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
        for (const rt::Vec2& p : pts) {
            x0 = p.x < x0 ? p.x : x0, x1 = p.x > x1 ? p.x : x1;
            y0 = p.y < y0 ? p.y : y0, y1 = p.y > y1 ? p.y : y1;
        }
        minX_ = x0, maxX_ = x1, minY_ = y0, maxY_ = y1;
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
        bx_ = (nx_ + kBlock - 1) / kBlock;
        blockLive_.assign(size_t(bx_) * size_t((ny_ + kBlock - 1) / kBlock), 0);
        cellOf_.resize(n);
        blockOf_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int cx = CellX(pts[i].x), cy = CellY(pts[i].y);
            cellOf_[i] = uint32_t(cy * nx_ + cx);
            blockOf_[i] = uint32_t(cy / kBlock * bx_ + cx / kBlock);
            ++start_[cellOf_[i] + 1];
            ++blockLive_[blockOf_[i]];
        }
        for (size_t c = 0; c + 1 < start_.size(); ++c)
            start_[c + 1] += start_[c];
        // Padded for four-wide reads at the end.
        items_.assign(n + 4, 0);
        xs_.assign(n + 4, std::numeric_limits<float>::quiet_NaN());
        ys_.assign(n + 4, std::numeric_limits<float>::quiet_NaN());
        slot_.resize(n);
        end_.assign(start_.begin(), std::prev(start_.end()));
        for (size_t i = 0; i < n; ++i) {
            const uint32_t k = end_[cellOf_[i]]++;
            slot_[i] = k;
            xs_[k] = pts[i].x;
            ys_[k] = pts[i].y;
            items_[k] = uint32_t(i);
        }
    }

    /// Takes a point out of its cell (clipped ears' middle points can spoil nothing more).
    void Remove(uint32_t p) {
        const uint32_t cell = cellOf_[p], lastSlot = --end_[cell], last = items_[lastSlot];
        items_[slot_[p]] = last;
        xs_[slot_[p]] = xs_[lastSlot];
        ys_[slot_[p]] = ys_[lastSlot];
        slot_[last] = slot_[p];
        xs_[lastSlot] = ys_[lastSlot] = std::numeric_limits<float>::quiet_NaN();
        --blockLive_[blockOf_[p]];
    }

    int CellX(double x) const { return Clamp((x - minX_) * sx_, nx_); }
    int CellY(double y) const { return Clamp((y - minY_) * sy_, ny_); }
    double Diagonal() const { return std::hypot(maxX_ - minX_, maxY_ - minY_); }
    double Scale() const { return std::max({-minX_, maxX_, -minY_, maxY_}); }

    /// A remaining point in the cells over the box that spoils ear t, or -1. Blocks of cells without points
    /// left are skipped whole: late in the clipping most of the grid is empty.
    int FirstInBox(double x0, double y0, double x1, double y1, const Triangle& t) const {
        const int cx0 = CellX(x0), cx1 = CellX(x1), cy0 = CellY(y0), cy1 = CellY(y1);
        for (int by = cy0 / kBlock; by <= cy1 / kBlock; ++by) {
            for (int bx = cx0 / kBlock; bx <= cx1 / kBlock; ++bx) {
                if (blockLive_[size_t(by) * size_t(bx_) + size_t(bx)] == 0) continue;
                const int ya = std::max(cy0, by * kBlock), yb = std::min(cy1, by * kBlock + kBlock - 1);
                const int xa = std::max(cx0, bx * kBlock), xb = std::min(cx1, bx * kBlock + kBlock - 1);
                for (int cy = ya; cy <= yb; ++cy) {
                    // The row's cells are contiguous; the slots of removed points between them hold NaN,
                    // which no test takes in.
                    const size_t row = size_t(cy) * size_t(nx_);
                    const uint32_t k1 = end_[row + size_t(xb)];
                    for (uint32_t k = start_[row + size_t(xa)]; k < k1; k += 4) {
                        unsigned in = t.Spoiled4(&xs_[k], &ys_[k], &items_[k]);
                        if (k1 - k < 4) in &= (1u << (k1 - k)) - 1;
                        if (in != 0) return int(items_[k + uint32_t(__builtin_ctz(in))]);
                    }
                }
            }
        }
        return -1;
    }

    /// Calls f for the points in cells that meet the strip of half-width `halfWidth` around the line through
    /// p with unit direction d, nearest cells along the line first; true as soon as f returns true. Only the
    /// part of the strip between line parameters s0 and s1 (from p along d) is searched.
    template <class F>
    bool AnyInStrip(double px, double py, double dx, double dy, double halfWidth, F&& f,
                    double s0 = -kInfinity, double s1 = kInfinity) const {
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
        const double crossMin = alongX ? minY_ : minX_, crossScale = alongX ? sy_ : sx_;
        const int crossCount = alongX ? ny_ : nx_;
        const size_t mainStride = alongX ? 1 : size_t(nx_), crossStride = alongX ? size_t(nx_) : 1;
        const double origin = alongX ? px : py, crossOrigin = alongX ? py : px;
        const double width = 1.0 / scale; // of a column
        auto visit = [&](int c) {
            const double a = lo + c * width;
            double ya = crossOrigin + (a - origin) * slope, yb = ya + width * slope;
            if (ya > yb) std::swap(ya, yb);
            ya -= spread, yb += spread;
            if (yb < crossLo || ya > crossHi) return false;
            const int c0 = Clamp((ya - crossMin) * crossScale, crossCount);
            const int c1 = Clamp((yb - crossMin) * crossScale, crossCount);
            for (int r = c0; r <= c1; ++r) {
                const size_t cell = size_t(c) * mainStride + size_t(r) * crossStride;
                for (uint32_t k = start_[cell], e = end_[cell]; k < e; ++k)
                    if (f(items_[k], xs_[k], ys_[k])) return true;
            }
            return false;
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
    std::vector<uint32_t> start_; ///< per cell, row by row, the first entry in items_, plus an end entry
    std::vector<uint32_t> end_;   ///< per cell, one past its last point still in the polygon
    std::vector<uint32_t> items_; ///< point indices, cell by cell
    std::vector<float> xs_, ys_;  ///< their coordinates, in the same order
    std::vector<uint32_t> slot_;  ///< per point, its place in items_
    std::vector<uint32_t> cellOf_, blockOf_; ///< per point
    static constexpr int kBlock = 4;         ///< cells per side of a block
    int bx_ = 1;                             ///< blocks per row
    std::vector<uint32_t> blockLive_;        ///< per block, the points still in the polygon
};

enum class Search { Box, Strip, All };

// How to find the points InsideTriangle may accept, with the box or strip to search.
struct SearchPlan {
    Search kind = Search::All;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;        // box
    double px = 0, py = 0, dx = 0, dy = 0, w = 0; // strip: point, unit direction, half-width
    double s0 = 0, s1 = 0;                        // strip: the part that can hold accepted points, if finite
};

inline double Min3(double a, double b, double c) {
    return std::min(a, std::min(b, c));
}
inline double Max3(double a, double b, double c) {
    return std::max(a, std::max(b, c));
}

// Called once per candidate ear, on the hottest path: inlined whatever the compiler guesses.
[[gnu::always_inline]] inline SearchPlan Plan(const Triangle& t, double gridDiagonal) {
    SearchPlan plan;
    const double P[3][2] = {{t.A.x, t.A.y}, {t.B.x, t.B.y}, {t.C.x, t.C.y}};
    double sq[3]; // side k runs from corner k to corner k+1
    for (int k = 0; k < 3; ++k) {
        const double ex = P[(k + 1) % 3][0] - P[k][0], ey = P[(k + 1) % 3][1] - P[k][1];
        sq[k] = ex * ex + ey * ey;
    }
    if (!(Min3(sq[0], sq[1], sq[2]) > 0)) return plan;
    const double cross =
        std::fabs((P[1][0] - P[0][0]) * (P[2][1] - P[0][1]) - (P[1][1] - P[0][1]) * (P[2][0] - P[0][0]));
    const double longestSq = Max3(sq[0], sq[1], sq[2]);
    const double middleSq = std::max(std::min(sq[0], sq[1]), std::min(std::max(sq[0], sq[1]), sq[2]));
    // The sine at a corner is cross over the product of its two sides: the smallest has the largest product,
    // the one of the two longest sides.
    if (cross * cross >= kThinSine * kThinSine * longestSq * middleSq) {
        // A point at distance R outside the triangle lies at least R·sin(θmin/2) ≥ R·sine/2 outside one side
        // line, while the float test forgives at most kSlack·(R + longest): it is accepted only within
        // 2·kSlack·longest / (sine/2 − kSlack) < 2e-3·longest of the triangle, and the longest side is at
        // most the width plus the height of the box.
        plan.kind = Search::Box;
        plan.x0 = Min3(P[0][0], P[1][0], P[2][0]), plan.x1 = Max3(P[0][0], P[1][0], P[2][0]);
        plan.y0 = Min3(P[0][1], P[1][1], P[2][1]), plan.y1 = Max3(P[0][1], P[1][1], P[2][1]);
        const double margin = 2e-3 * ((plan.x1 - plan.x0) + (plan.y1 - plan.y0));
        plan.x0 -= margin, plan.x1 += margin, plan.y0 -= margin, plan.y1 += margin;
        return plan;
    }
    const double longest = std::sqrt(longestSq), inverse = 1.0 / longest;
    // Longest side from corner k to k+1, apex the third corner.
    const int k = sq[0] == longestSq ? 0 : (sq[1] == longestSq ? 1 : 2);
    const double* X = P[k];
    const double* Y = P[(k + 1) % 3];
    const double* Z = P[(k + 2) % 3];
    const double sqZX = sq[(k + 2) % 3], sqYZ = sq[(k + 1) % 3];
    const double dx = (Y[0] - X[0]) * inverse, dy = (Y[1] - X[1]) * inverse;
    const double along = (Z[0] - X[0]) * dx + (Z[1] - X[1]) * dy, rest = longest - along;
    const double height = cross * inverse;
    // Flat: the angles at both ends of the longest side are small (cosines above 0.5). Then, measured across
    // the side's line, an accepted point lies between −kSlack·D and height + kSlack·D / cos, with D the
    // largest distance within the grid.
    if (!(along >= 0 && 4 * along * along >= sqZX && rest >= 0 && 4 * rest * rest >= sqYZ)) return plan;
    plan.kind = Search::Strip;
    plan.px = (X[0] + Y[0]) * 0.5, plan.py = (X[1] + Y[1]) * 0.5;
    plan.dx = dx, plan.dy = dy;
    plan.w = height + 2.0 * (2.0 * kSlack * (gridDiagonal + longest)) + 1e-12 * gridDiagonal;
    // Beyond an end whose angle has sine σ = height / side, an accepted point t further along has
    // t·σ ≤ 2·kSlack·(t + w + L) (the end's side and the longest side each forgive kSlack·distance); doubled
    // for safety. Rounding-flat ends (σ ≤ 2·slack) leave the strip unbounded.
    const double slack = 2.0 * kSlack;
    auto beyond = [&](double sideSq) {
        if (!(height * height > 4.0 * slack * slack * sideSq)) return kInfinity;
        const double side = std::sqrt(sideSq);
        return 2.0 * slack * (plan.w + longest) * side / (height - slack * side) + 1e-12 * gridDiagonal;
    };
    const double half = 0.5 * longest;
    plan.s0 = -half - beyond(sqZX);
    plan.s1 = half + beyond(sqYZ);
    return plan;
}

// The outline cut into runs of consecutive points, runs grouped in turn: each run and group knows the chord
// from its first to its last point and how far its points stray from that chord. A line through the whole
// field meets few of them, and only those need their points looked at. Floats, four at a time, with margins
// far above their rounding: what is collected is a superset of the points near the line.
class Runs {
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
        Build(groups_, pts, groups, kRun * kGroup, (groups + 3) / 4 * 4, &runs_, kRun);
        groupCount_ = groups;
    }

    /// Points taken out of the polygon are skipped from now on.
    void Remove(size_t i) { xs_[i] = ys_[i] = std::numeric_limits<float>::quiet_NaN(); }

    /// Appends (at least) the points not yet removed within `halfWidth` of the line through p with unit
    /// direction d.
    void CollectNearLine(double px, double py, double dx, double dy, double halfWidth,
                         std::vector<uint32_t>& out) const {
        const Line line{float(px), float(py), float(dx), float(dy), float(halfWidth + slop_)};
        for (size_t g0 = 0; g0 < groupCount_; g0 += 4) {
            unsigned groupsIn = Near4(groups_, g0, line);
            if (groupCount_ - g0 < 4) groupsIn &= (1u << (groupCount_ - g0)) - 1;
            for (; groupsIn != 0; groupsIn &= groupsIn - 1) {
                const size_t r0 = (g0 + size_t(__builtin_ctz(groupsIn))) * kGroup;
                for (unsigned runsIn = Near4(runs_, r0, line) | Near4(runs_, r0 + 4, line) << 4; runsIn != 0;
                     runsIn &= runsIn - 1) {
                    const size_t i0 = (r0 + size_t(__builtin_ctz(runsIn))) * kRun;
                    for (unsigned in = Points4(i0, line) | Points4(i0 + 4, line) << 4; in != 0; in &= in - 1)
                        out.push_back(uint32_t(i0 + size_t(__builtin_ctz(in))));
                }
            }
        }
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

    // Distance from q to the segment from (x0, y0) along e, with inv = 1 / |e|² (0 when e is nothing).
    static double SegmentDistance(double qx, double qy, double x0, double y0, double ex, double ey,
                                  double inv) {
        qx -= x0, qy -= y0;
        const double t = std::clamp((qx * ex + qy * ey) * inv, 0.0, 1.0);
        return std::sqrt((qx - t * ex) * (qx - t * ex) + (qy - t * ey) * (qy - t * ey));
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
                for (size_t i = first; i <= last; ++i)
                    stray = std::max(stray, SegmentDistance(pts[i].x, pts[i].y, x0, y0, ex, ey, inv));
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
};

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
    int Spoiler(const Runs& runs, const SearchPlan& s, const Triangle& t, double reach, const int* removed,
                std::span<const rt::Vec2> points) {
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
    int AnyOf(const Entry& e, const int* removed, const Triangle& t) const {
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

// Everything one ear clipping works in, kept between calls by whoever owns the scratch.
struct StorageParts {
    std::vector<int> next, prev;
    std::vector<int> failedBy; ///< per node
    std::vector<int> removed;  ///< per point (not bytes: a byte store could alias every pointer)
    Grid grid;
    Runs runs;
    StripCache strips;
};

// One run of the ear clipping.
class EarClipper {
public:
    EarClipper(std::span<const rt::Vec2> points, StorageParts& storage)
        : points_(points), n_(int(points.size())), grid_(storage.grid), runs_(storage.runs),
          strips_(storage.strips) {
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
            if (count-- <= 0) return indices;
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
        const int memo = failedBy_[size_t(vN)];
        if (memo == kNotConvex || (memo >= 0 && !removed_[size_t(memo)])) return false;
        const int a = Vert(uN), b = Vert(vN), c = Vert(wN);
        const rt::Vec2 A = points_[size_t(a)], B = points_[size_t(b)], C = points_[size_t(c)];
        if (Triangulator::CornerCross(A, B, C) <= std::numeric_limits<float>::denorm_min()) {
            failedBy_[size_t(vN)] = kNotConvex;
            return false;
        }
        const Triangle t(A, B, C, a, b, c);
        const int spoiler = Spoiler(t, uN, wN);
        failedBy_[size_t(vN)] = spoiler;
        return spoiler < 0;
    }

    // A remaining point other than the corners that InsideTriangle accepts, or -1.
    int Spoiler(const Triangle& t, int uN, int wN) {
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
    // Node k of the ring holds point k, or n − 1 − k for an outline that runs clockwise: node order is the
    // reference's array order.
    int flip_ = 0, sign_ = 1;
    int Vert(int node) const { return flip_ + sign_ * node; }
    int *next_, *prev_;
    int* failedBy_; ///< per node
    int* removed_;  ///< per point
    Grid& grid_;
    double diagonal_ = 0; ///< also the reach from a strip's middle to any point of the grid
    Runs& runs_;
    StripCache& strips_;
};

} // namespace

struct Triangulator::Scratch::Storage : StorageParts {};

Triangulator::Scratch::Scratch() = default;
Triangulator::Scratch::~Scratch() = default;
Triangulator::Scratch::Scratch(Scratch&&) noexcept = default;
Triangulator::Scratch& Triangulator::Scratch::operator=(Scratch&&) noexcept = default;

std::vector<int> Triangulator::Triangulate(std::span<const rt::Vec2> points) {
    Scratch scratch;
    return Triangulate(points, scratch);
}

std::vector<int> Triangulator::Triangulate(std::span<const rt::Vec2> points, Scratch& scratch) {
    if (points.size() < 3) return {};
    for (const rt::Vec2& p : points)
        if (!(std::fabs(p.x) <= kLargest && std::fabs(p.y) <= kLargest)) return TriangulateLiteral(points);
    if (!scratch.storage_) scratch.storage_ = std::make_unique<Scratch::Storage>();
    return EarClipper(points, *scratch.storage_).Run();
}

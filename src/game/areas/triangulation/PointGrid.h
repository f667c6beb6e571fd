#pragma once
// The points of the polygon still being clipped, in a uniform grid of cells; searched by box for ears and by
// strip for bounded flat ears.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "game/areas/triangulation/EarTriangle.h"

namespace triangulation {

// The remaining points in a uniform grid of cells, about four points to a cell.
class PointGrid {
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
    int FirstInBox(double x0, double y0, double x1, double y1, const EarTriangle& t) const {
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
    /// part of the strip between the finite line parameters s0 and s1 (from p along d) is searched.
    template <class F>
    bool AnyInStrip(double px, double py, double dx, double dy, double halfWidth, F&& f, double s0,
                    double s1) const {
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
        double m0 = origin + s0 * main, m1 = origin + s1 * main;
        if (m0 > m1) std::swap(m0, m1);
        first = std::max(first, Clamp((m0 - halfWidth - lo) * scale, count));
        last = std::min(last, Clamp((m1 + halfWidth - lo) * scale, count));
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

} // namespace triangulation

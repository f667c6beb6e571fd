#pragma once
// What both ear clippings do when the walk runs out of ears.
//
// The float corner and inside tests count a point on an edge as inside and round nearly collinear corners
// to flat, so on a simple outline whose remaining points have become a sliver (a thin spike of collinear
// runs) no corner passes and the walk stops short. A self-crossing outline or one that repeats a point stops
// there as meant; a simple one is finished with exact tests, which always find an ear on a simple polygon.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

namespace triangulation {

/// Sign of twice the signed area of abc, exactly: 1 counter-clockwise, −1 clockwise, 0 collinear.
int ExactTurn(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c);

/// True when the closed outline has finite points and no two of its edges meet except neighbours at their
/// shared point (so no repeated point, no edge doubling back). `order` is working memory.
bool IsSimple(std::span<const rt::Vec2> points, std::vector<uint32_t>& order);

/// When the whole outline is simple, goes on clipping the remaining polygon `remaining` (counter-clockwise,
/// as the walk left it) with exact tests, appending the triangles to `indices`; if that stalls too, replaces
/// `indices` with the whole outline clipped afresh with exact tests. True when every point is clipped; false
/// when the outline is not simple or has a coordinate beyond kLargest, with `indices` as they were.
bool FinishStalled(std::span<const rt::Vec2> points, std::vector<int>& remaining, std::vector<int>& indices,
                   std::vector<uint32_t>& order);

} // namespace triangulation

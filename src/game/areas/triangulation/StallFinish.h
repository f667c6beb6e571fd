#pragma once
// What both ear clippings do when the walk runs out of ears.
//
// The float corner and inside tests count a point on an edge as inside and round nearly collinear corners
// to flat, so on a simple outline whose remaining points have become a sliver (a thin spike of collinear
// runs) no corner passes and the walk stops short; the float area of a sliver may even have the wrong sign.
// A self-crossing outline or one that repeats a point stops there as meant; a simple one is clipped again
// with exact tests, which always find an ear on a simple polygon.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

namespace triangulation {

/// A corner test of the ear clipping: whether corner u, v, w of the remaining polygon V[0, n) is an ear.
using EarTest = bool (*)(std::span<const rt::Vec2> points, int u, int v, int w, int n,
                         std::span<const int> V);

/// The ear clipping's walk over the polygon V (counter-clockwise), appending each corner `ear` accepts to
/// `indices` and taking it out of V. False when two laps pass without an ear; V then holds the points left
/// (its first entries) and the rest is stale.
bool Walk(std::span<const rt::Vec2> points, std::vector<int>& V, std::vector<int>& indices, EarTest ear);

/// Sign of twice the signed area of abc, exactly: 1 counter-clockwise, −1 clockwise, 0 collinear.
int ExactTurn(rt::Vec2 a, rt::Vec2 b, rt::Vec2 c);

/// Two edges (edge i runs from point i to the next) found to meet in an outline, to be tried first on the
/// next one: an area's outline from one capture to the next mostly keeps where it crosses itself.
struct MeetHint {
    uint32_t f = 0, e = 0;
    bool set = false;
};

/// True when the closed outline has finite points and no two of its edges meet except neighbours at their
/// shared point (so no repeated point, no edge doubling back). `order` is working memory; with `hint`, its
/// edges are tested first and it records the meeting edges found.
bool IsSimple(std::span<const rt::Vec2> points, std::vector<uint32_t>& order, MeetHint* hint = nullptr);

/// When the whole outline is simple, replaces `indices` with the outline clipped afresh with exact tests
/// and returns true; false, with `indices` as they were, when it is not. `V` and `order` are working memory.
bool FinishStalled(std::span<const rt::Vec2> points, std::vector<int>& indices, std::vector<int>& V,
                   std::vector<uint32_t>& order, MeetHint* hint = nullptr);

} // namespace triangulation

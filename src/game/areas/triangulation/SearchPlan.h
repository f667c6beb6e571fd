#pragma once
// How to find the points the float test may take into a candidate ear: by its box, along a thin strip for a
// flat one, or by looking at every point.

#include <algorithm>
#include <cmath>

#include "game/areas/triangulation/EarTriangle.h"

namespace triangulation {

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
[[gnu::always_inline]] inline SearchPlan Plan(const EarTriangle& t, double gridDiagonal) {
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
    // Longest side from corner k to k+1, apex the third corner: the first side that is the longest, picked
    // without a branch (which one it is cannot be guessed).
    const int k = (1 - int(sq[0] == longestSq)) * (2 - int(sq[1] == longestSq));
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
    if (!(int(along >= 0) & int(4 * along * along >= sqZX) & int(rest >= 0) & int(4 * rest * rest >= sqYZ)))
        return plan;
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

} // namespace triangulation

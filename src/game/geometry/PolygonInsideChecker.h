#pragma once
// Point-in-polygon by the winding angle sum: either winding of the polygon works.

#include <span>

#include "platform/runtime/Math.h"

class PolygonInsideChecker {
public:
    /// Signed angle at B from BA to BC, in radians, −π..π.
    static float GetAngle(float Ax, float Ay, float Bx, float By, float Cx, float Cy);
    /// True when (X, Y) lies inside the polygon `Points` (closing edge implied). The answer of
    /// PointInPolygonLiteral, worked out without a library arc tangent wherever the float sum is certain to
    /// be clear of the threshold.
    static bool PointInPolygon(std::span<const rt::Vec2> Points, float X, float Y);
    /// The float sum of GetAngle over every edge, compared with 1: the reference.
    static bool PointInPolygonLiteral(std::span<const rt::Vec2> Points, float X, float Y);
};

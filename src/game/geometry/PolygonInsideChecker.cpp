#include "game/geometry/PolygonInsideChecker.h"

#include <cmath>

#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

float PolygonInsideChecker::GetAngle(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
    float cross = (Ax - Bx) * (Cy - By) - (Ay - By) * (Cx - Bx);
    float dot = (Ax - Bx) * (Cx - Bx) + (Ay - By) * (Cy - By);
    return float(std::atan2(double(cross), double(dot)));
}

bool PolygonInsideChecker::PointInPolygon(std::span<const rt::Vec2> Points, float X, float Y) {
    const size_t n = Points.size();
    if (n == 0) return false;
    float sum = GetAngle(Points[n - 1].x, Points[n - 1].y, X, Y, Points[0].x, Points[0].y);
    for (size_t i = 0; i + 1 < n; ++i)
        sum += GetAngle(Points[i].x, Points[i].y, X, Y, Points[i + 1].x, Points[i + 1].y);
    // About ±2π inside, about 0 outside.
    return std::fabs(sum) > 1.0f;
}

/*
 * Samples one curve six times per petal and turns each sample about the y axis by that petal's
 * angle. Read loads the control points, and GetOrder passes them through the two helpers.
 */
#include "game/posts/WrapperOrderBezier.h"

#include <cmath>

#include "platform/assets/ContentReader.h"
#include "platform/assets/Registry.h"

namespace Orvo::Entity::Managers {

std::vector<rt::Vec3> WrapperOrderBezier::GetOrder(rt::Vec3, rt::Vec2, rt::Vec2) const {
    std::vector<rt::Vec3> positions;
    // The curve helper indexes four control points unchecked and the step below divides by
    // leafAmount, so either shortfall gives an empty layout.
    if (bezierPoints.size() < 4 || leafAmount <= 0) return positions;
    positions.reserve(size_t(leafAmount) * 6);
    const float step = 360.0f / float(leafAmount);
    float angle = 0;
    for (int i = 0; i < leafAmount; ++i) {
        // Single-precision steps of 0.1 give exactly t = 0, 0.1, …, 0.5.
        for (float t = 0; t <= 0.5f; t += 0.1f) {
            // The sine maps t from 0 to 0.5 onto about 0, 0.16, 0.31, 0.45, 0.59 and 0.71, so a
            // petal stops before the fourth control point and its samples crowd slightly towards
            // the end.
            float s = std::fabs(std::sin(t * rt::kPi / 2));
            rt::Vec3 p = GetPositionOnBeizerUpToTime(s);
            positions.push_back(RotatePointAroundPivot(p, {0, 0, 0}, {0, angle, 0}));
        }
        angle += step;
    }
    return positions;
}

rt::Vec3 WrapperOrderBezier::GetPositionOnBeizerUpToTime(float t) const {
    float u = 1 - t;
    float tt = t * t, uu = u * u;
    return bezierPoints[0] * (uu * u) + bezierPoints[1] * (3 * uu * t) + bezierPoints[2] * (3 * u * tt) +
           bezierPoints[3] * (tt * t);
}

rt::Vec3 WrapperOrderBezier::RotatePointAroundPivot(rt::Vec3 point, rt::Vec3 pivot, rt::Vec3 angles) {
    return pivot + rt::Quat::Euler(angles) * (point - pivot);
}

void WrapperOrderBezier::Read(rt::ContentReader& r) {
    WrapperOrder::Read(r);
    r.Field("bezierPoints", bezierPoints);
    r.Field("leafAmount", leafAmount);
    if (bezierPoints.size() < 4)
        r.Fail("bezierPoints needs at least four control points, found " +
               std::to_string(bezierPoints.size()));
}

RT_REGISTER_ASSET(WrapperOrderBezier);

} // namespace Orvo::Entity::Managers

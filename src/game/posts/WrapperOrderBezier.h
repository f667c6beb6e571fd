#pragma once
// A flower of petals around the world origin, each petal six posts along a cubic Bézier curve.

#include "game/posts/WrapperOrder.h"

namespace Orvo::Entity::Managers {

class WrapperOrderBezier : public WrapperOrder {
public:
    /// Ignores its arguments: the positions are absolute, around the world origin.
    std::vector<rt::Vec3> GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const override;
    /// The cubic Bézier point of the first four control points at parameter `t`.
    rt::Vec3 GetPositionOnBeizerUpToTime(float t) const;
    /// `point` rotated about `pivot` by Euler angles `angles` (degrees, about z, then x, then y).
    static rt::Vec3 RotatePointAroundPivot(rt::Vec3 point, rt::Vec3 pivot, rt::Vec3 angles);

    /// Needs at least four control points: fewer is a content error.
    void Read(rt::ContentReader& r) override;

private:
    std::vector<rt::Vec3> bezierPoints; ///< the first four are P0–P3
    int leafAmount = 10;
};

} // namespace Orvo::Entity::Managers

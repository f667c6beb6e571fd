/*
 * Builds the world-space oriented box and an axis-aligned box around it, with absolute scales so
 * that a mirrored object still gets positive half sizes.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/runtime/GameObject.h"

namespace rt {

void BoxCollider::ComputeShape(ColliderShape& out) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    out.kind = ShapeKind::Box;
    out.box.center = t.TransformPoint(center_);
    out.box.rotation = t.rotation();
    out.box.half = {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f,
                    std::fabs(size_.z * s.z) * 0.5f};
    // Each world axis sums the reach of the three box axes along it: a cube of half 1 turned 45°
    // about y reaches 0.707 + 0.707 = 1.414 along x.
    Vec3 ext{};
    for (int i = 0; i < 3; ++i) {
        Vec3 axis = out.box.Axis(i);
        float h = i == 0 ? out.box.half.x : (i == 1 ? out.box.half.y : out.box.half.z);
        ext += Vec3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)} * h;
    }
    out.bounds = {out.box.center - ext, out.box.center + ext};
}

} // namespace rt

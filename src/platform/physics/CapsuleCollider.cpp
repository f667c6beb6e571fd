/*
 * Builds the world-space capsule as a core segment and a radius, with bounds that are the
 * segment's own box widened by the radius on every side.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"

namespace rt {

void CapsuleCollider::ComputeShape(ColliderShape& out) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float sc[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    int ax = direction_;
    float along = sc[ax];
    float across = std::max(sc[(ax + 1) % 3], sc[(ax + 2) % 3]);
    out.kind = ShapeKind::Capsule;
    out.radius = std::fabs(radius_) * across;
    // Half of the core segment, without the round ends: at scale 1, height 2 and radius 0.5 give
    // 0.5, while height 0.8 gives 0.
    float half = std::max(0.0f, std::fabs(height_) * along * 0.5f - out.radius);
    Vec3 axis = t.rotation() * (ax == 0 ? Vec3::Right() : (ax == 1 ? Vec3::Up() : Vec3::Forward()));
    Vec3 c = t.TransformPoint(center_);
    out.a = c - axis * half;
    out.b = c + axis * half;
    Vec3 r{out.radius, out.radius, out.radius};
    out.bounds = {Vec3::Min(out.a, out.b) - r, Vec3::Max(out.a, out.b) + r};
}

} // namespace rt

/*
 * Places the sphere in world space for the collision code, with a box of equal half-sizes around
 * it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"

namespace rt {

void SphereCollider::ComputeShape(ColliderShape& out) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    out.kind = ShapeKind::Sphere;
    out.a = out.b = t.TransformPoint(center_);
    // Radius 0.5 under scale (1, -3, 2) gives 1.5.
    out.radius = std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vec3 r{out.radius, out.radius, out.radius};
    out.bounds = {out.a - r, out.a + r};
}

} // namespace rt

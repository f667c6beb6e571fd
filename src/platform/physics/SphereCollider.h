#pragma once
// A solid sphere.

#include "platform/physics/Collider.h"

namespace rt {

class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c, ShapeChanged(); }
    /// Scaled by the largest axis of the transform's scale.
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r, ShapeChanged(); }

    RT_CLONEABLE(SphereCollider)
    SphereCollider() = default;
    SphereCollider(const SphereCollider& o) : Collider(o), center_(o.center_), radius_(o.radius_) {}

protected:
    void ComputeShape(ColliderShape& out) const override;

private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

} // namespace rt

#pragma once
// A solid capsule: a cylinder with hemispherical ends, along one of the object's axes.

#include "platform/physics/Collider.h"

namespace rt {

class CapsuleCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c, ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r, ShapeChanged(); }
    /// Full height including both ends; a height below 2·radius gives a sphere.
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h, ShapeChanged(); }
    /// Axis of the capsule in the object's space: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int d) { direction_ = d < 0 || d > 2 ? 1 : d, ShapeChanged(); }

    RT_CLONEABLE(CapsuleCollider)
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& o)
        : Collider(o), center_(o.center_), radius_(o.radius_), height_(o.height_), direction_(o.direction_) {}

protected:
    void ComputeShape(ColliderShape& out) const override;

private:
    Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace rt

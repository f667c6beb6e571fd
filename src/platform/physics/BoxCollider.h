#pragma once
// A solid oriented box.

#include "platform/physics/Collider.h"

namespace rt {

class BoxCollider : public Collider {
public:
    /// Centre in the object's own space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c, ShapeChanged(); }
    /// Full size in the object's own space (scaled by the transform).
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s) { size_ = s, ShapeChanged(); }

    RT_CLONEABLE(BoxCollider)
    BoxCollider() = default;
    BoxCollider(const BoxCollider& o) : Collider(o), center_(o.center_), size_(o.size_) {}

protected:
    void ComputeShape(ColliderShape& out) const override;

private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

} // namespace rt

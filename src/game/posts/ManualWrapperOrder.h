#pragma once
// A hand-made list of post positions.

#include "game/posts/WrapperOrder.h"

namespace Orvo::Entity::Managers {

class ManualWrapperOrder : public WrapperOrder {
public:
    /// The stored list, unchanged; the arguments are not used.
    std::vector<rt::Vec3> GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const override;
    void Read(rt::ContentReader& r) override;

private:
    std::vector<rt::Vec3> order;
};

} // namespace Orvo::Entity::Managers

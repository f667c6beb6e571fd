#pragma once
// A centre post and rings of posts around the world origin, each ring a few posts more than the last.

#include "game/posts/WrapperOrder.h"

namespace Orvo::Entity::Managers {

class WrapperOrderCircle : public WrapperOrder {
public:
    /// Uses `origin` (the centre post, and an offset of every radius) and `xMinMax.y` (the outer limit).
    std::vector<rt::Vec3> GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const override;
    void Read(rt::ContentReader& r) override;

private:
    int wrapperPerCircle = 15;       ///< posts of the first ring
    float wrapperIncreaseFactor = 2; ///< posts added per ring
};

} // namespace Orvo::Entity::Managers

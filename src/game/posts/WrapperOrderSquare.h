#pragma once
// A grid of rows from the top-left corner of the field, with an optional half-step offset of every other
// row. Never more than 500 posts.

#include "game/posts/WrapperOrder.h"

namespace Orvo::Entity::Managers {

class WrapperOrderSquare : public WrapperOrder {
public:
    static constexpr size_t kMaxPositions = 500;

    /// Uses `xMinMax` and `zMinMax`.
    std::vector<rt::Vec3> GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const override;
    void Read(rt::ContentReader& r) override;

private:
    bool rowOffset = false; ///< rows 2, 4, 6, … start half a spacing to the right
};

} // namespace Orvo::Entity::Managers

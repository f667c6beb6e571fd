#pragma once
// A post layout: turns the extent of the playing field into the world positions of its posts.

#include <memory>
#include <vector>

#include "game/posts/WrapperOutLineMethod.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/runtime/Math.h"

namespace Orvo::Entity::Managers {

class WrapperOrder : public rt::ConfigAsset {
public:
    /// How the field's total area is measured for this layout.
    WrapperOutLineMethod wrapperOutLineMethod = WrapperOutLineMethod::BoundingBox;

    /// The world positions of all posts, in creation order. `xMinMax` = (smallest x, largest x) of the field,
    /// `zMinMax` likewise along z.
    virtual std::vector<rt::Vec3> GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const = 0;

    void Read(rt::ContentReader& r) override;

protected:
    /// The field's extent is divided by it to give the spacing of posts (grid and rings).
    float gapFactor = 1;
    /// World units kept between the posts and the field's border (grid and rings).
    float margin = 1;
};

using WrapperOrderPtr = std::shared_ptr<WrapperOrder>;

} // namespace Orvo::Entity::Managers

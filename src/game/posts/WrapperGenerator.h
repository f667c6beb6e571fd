#pragma once
// Places the level's posts before its first frame, from the layout the saved level counter picks, and
// announces the layout once every post stands in place.

#include <vector>

#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/WrapperOrder.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Orvo::Entity::Managers {

class WrapperGenerator : public rt::Component {
public:
    /// Raised once, after all posts of the level are placed, with the layout used.
    rt::Event<WrapperOrderPtr> OnWrappersGenerated;
    /// Template of one post.
    rt::TemplatePtr defaultRopeWrapper;
    /// The regular layouts, chosen by the level counter; never empty (checked at load).
    std::vector<WrapperOrderPtr> wrapperOrders;
    /// The special layouts; at least eight (checked at load).
    std::vector<WrapperOrderPtr> specilaWrapperOrders;
    /// Extent of the field along x: (smallest x, largest x), world units.
    rt::Vec2 xMinMax{-20, 20};
    /// Extent of the field along z: (smallest z, largest z), world units.
    rt::Vec2 zMinMax{-20, 20};

    void Start() override;
    /// Places the posts of the layout for the saved level and raises OnWrappersGenerated.
    void GenerateWrappers();
    /// One post from the template, as a child of the generator, not yet placed or named.
    DefaultRopeWrapper* InstantiateWrapper();

    /// The layout for saved level counter `level` (from 0); `r` in [0, 1] picks between the two special
    /// layouts of a row (below 0.5 the lower index). Null when the lists are too short.
    WrapperOrderPtr ChooseOrder(int level, float r) const;
};

} // namespace Orvo::Entity::Managers

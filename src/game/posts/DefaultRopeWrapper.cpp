/*
 * Registers the post component, letting content fill in its halo sprite and sample-point parent.
 */
#include "game/posts/DefaultRopeWrapper.h"

#include "platform/assets/Registry.h"

namespace Orvo {

RT_REGISTER_COMPONENT(DefaultRopeWrapper, [](rt::ContentReader& r, DefaultRopeWrapper& c) {
    r.Reference("haloSprite", c.haloSprite);
    r.Reference("pointsParent", c.pointsParent);
});

} // namespace Orvo

/*
 * Loads a fixed list of post positions from content and returns a copy per request, so callers may
 * alter their result.
 */
#include "game/posts/ManualWrapperOrder.h"

#include "platform/assets/ContentReader.h"
#include "platform/assets/Registry.h"

namespace Orvo::Entity::Managers {

std::vector<rt::Vec3> ManualWrapperOrder::GetOrder(rt::Vec3, rt::Vec2, rt::Vec2) const {
    return order;
}

void ManualWrapperOrder::Read(rt::ContentReader& r) {
    WrapperOrder::Read(r);
    r.Field("order", order);
}

RT_REGISTER_ASSET(ManualWrapperOrder);

} // namespace Orvo::Entity::Managers

/*
 * Reads the settings that the layouts share; derived layouts call this Read first, then load their
 * own fields.
 */
#include "game/posts/WrapperOrder.h"

#include "platform/assets/ContentReader.h"

namespace Orvo::Entity::Managers {

void WrapperOrder::Read(rt::ContentReader& r) {
    r.Field("gapFactor", gapFactor);
    r.Field("margin", margin);
    r.Enum("wrapperOutLineMethod", wrapperOutLineMethod, {"BoundingBox", "LineSearch", "CenterDistance"});
}

} // namespace Orvo::Entity::Managers

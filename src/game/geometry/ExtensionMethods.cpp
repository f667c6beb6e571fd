/*
 * Projects points onto the ground plane, copying x and z into a list reserved up front.
 */
#include "game/geometry/ExtensionMethods.h"

std::vector<rt::Vec2> ExtensionMethods::GetPositionsWithoutY(std::span<const rt::Vec3> v3positions) {
    std::vector<rt::Vec2> result;
    result.reserve(v3positions.size());
    for (const rt::Vec3& p : v3positions)
        result.push_back({p.x, p.z});
    return result;
}

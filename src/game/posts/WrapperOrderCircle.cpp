#include "game/posts/WrapperOrderCircle.h"

#include <cmath>

#include "platform/assets/ContentReader.h"
#include "platform/assets/Registry.h"

namespace Orvo::Entity::Managers {

std::vector<rt::Vec3> WrapperOrderCircle::GetOrder(rt::Vec3 origin, rt::Vec2 xMinMax, rt::Vec2) const {
    std::vector<rt::Vec3> positions;
    positions.push_back(origin);
    const float step = xMinMax.y / gapFactor;
    float radius = origin.x + step;
    float theta = 0; // never reset: each ring starts where the previous one ended
    int b = 0;
    do {
        float c = wrapperIncreaseFactor * float(b) + float(wrapperPerCircle);
        int count = c >= 1 ? int(c) : 0;
        for (int i = 0; i < count; ++i) {
            theta += 2 * rt::kPi / c;
            positions.push_back({radius * std::cos(theta), 0, radius * std::sin(theta)});
        }
        radius += step;
        ++b;
        // A step that does not grow the radius would never reach the limit.
        if (!(step > 0)) break;
    } while (radius < xMinMax.y - margin);
    return positions;
}

void WrapperOrderCircle::Read(rt::ContentReader& r) {
    WrapperOrder::Read(r);
    r.Field("wrapperPerCircle", wrapperPerCircle);
    r.Field("wrapperIncreaseFactor", wrapperIncreaseFactor);
    if (!(gapFactor > 0)) r.Fail("gapFactor must be positive");
}

RT_REGISTER_ASSET(WrapperOrderCircle);

} // namespace Orvo::Entity::Managers

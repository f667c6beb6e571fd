/*
 * Walks the field row by row, from the smallest x and largest z, adding dx along a row and
 * subtracting dz between rows.
 */
#include "game/posts/WrapperOrderSquare.h"

#include <cmath>

#include "platform/assets/ContentReader.h"
#include "platform/assets/Registry.h"

namespace Orvo::Entity::Managers {

std::vector<rt::Vec3> WrapperOrderSquare::GetOrder(rt::Vec3, rt::Vec2 xMinMax, rt::Vec2 zMinMax) const {
    std::vector<rt::Vec3> positions;
    const float x0 = xMinMax.x + margin;
    float z = zMinMax.y - margin;
    // With a minimum at or below zero this divides the full width: -10 to 10 with gapFactor 5
    // gives 4.
    const float dx = (xMinMax.y + std::fabs(xMinMax.x)) / gapFactor;
    const float dz = (zMinMax.y + std::fabs(zMinMax.x)) / gapFactor;
    const rt::Vec3 lastCorner{xMinMax.y - margin, 0, zMinMax.x + margin};

    positions.push_back({x0, 0, z});
    float x = x0;
    bool odd = false;
    bool lastRow = false;
    for (;;) {
        x += dx;
        if (x <= xMinMax.y - margin) {
            positions.push_back({x, 0, z});
        } else {
            if (lastRow) break;
            z -= dz;
            if (rowOffset) odd = !odd;
            x = odd ? x0 + dx / 2 : x0;
            positions.push_back({x, 0, z});
            // The flag doesn't stop the walk at once: this row is still filled up to its right
            // end.
            lastRow = z < zMinMax.x + 2 * margin;
        }
        // The cap also ends the walk when a zero step would never reach the border.
        if (rt::Vec3{x, 0, z} == lastCorner || positions.size() >= kMaxPositions) break;
    }
    return positions;
}

void WrapperOrderSquare::Read(rt::ContentReader& r) {
    WrapperOrder::Read(r);
    r.Field("rowOffset", rowOffset);
}

RT_REGISTER_ASSET(WrapperOrderSquare);

} // namespace Orvo::Entity::Managers

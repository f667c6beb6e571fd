#include "game/geometry/ClockwiseVector3Comparer.h"

#include <cmath>

namespace Orvo::Utility {

int ClockwiseVector3Comparer::IsClockwise(rt::Vec3 first, rt::Vec3 second, rt::Vec3 origin) {
    if (first == second) return 0;
    // Single-precision result of a double atan2, as the engine's float atan2 gives.
    float firstAngle = float(std::atan2(double(first.x - origin.x), double(first.z - origin.z)));
    float secondAngle = float(std::atan2(double(second.x - origin.x), double(second.z - origin.z)));
    if (firstAngle < secondAngle) return -1;
    if (firstAngle > secondAngle) return 1;
    return (first - origin).SqrMagnitude() < (second - origin).SqrMagnitude() ? -1 : 1;
}

} // namespace Orvo::Utility

#pragma once
// Orders points clockwise seen from above around an origin; points in the same direction come nearest first.

#include "platform/runtime/Math.h"

namespace Orvo::Utility {

class ClockwiseVector3Comparer {
public:
    explicit ClockwiseVector3Comparer(rt::Vec3 origin) : m_Origin(origin) {}

    rt::Vec3 origin() const { return m_Origin; }
    void origin(rt::Vec3 value) { m_Origin = value; }

    /// Negative, zero or positive: IsClockwise(first, second, origin).
    int Compare(rt::Vec3 first, rt::Vec3 second) const { return IsClockwise(first, second, m_Origin); }
    /// Less-than for std::sort and friends: Compare(first, second) < 0.
    bool operator()(rt::Vec3 first, rt::Vec3 second) const { return Compare(first, second) < 0; }

    /// 0 for (approximately) equal points; otherwise by the angle atan2(dx, dz) from +z towards +x, then by
    /// the squared distance from `origin`.
    static int IsClockwise(rt::Vec3 first, rt::Vec3 second, rt::Vec3 origin);

private:
    rt::Vec3 m_Origin;
};

} // namespace Orvo::Utility

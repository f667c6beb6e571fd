/*
 * Sorts its own copy, so the caller's order survives; four values give the third as median.
 */
#include "platform/app/FrameTimes.h"

#include <algorithm>

namespace rt {

FrameTimes SummariseFrameTimes(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace rt

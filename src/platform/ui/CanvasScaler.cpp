/*
 * Computes screen pixels per canvas unit, falling back to 1 when a size is not positive.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace rt {

float CanvasScaler::ScaleFactor(float width, float height) const {
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Ratios of 2 and 0.5 at match 0.5 become 1 and -1, so the result is 1, not 1.25.
    float logW = std::log2(width / referenceResolution.x), logH = std::log2(height / referenceResolution.y);
    return std::exp2(LerpUnclamped(logW, logH, Clamp01(matchWidthOrHeight)));
}

} // namespace rt

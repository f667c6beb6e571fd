#pragma once
// A float curve over time from keyframes, eased between keys with Hermite tangents; before the first key and
// after the last it holds the end values.

#include <vector>

namespace rt {
class ContentReader;
}

namespace Orvo {

struct CurveKey {
    float time = 0;
    float value = 0;
    /// Slopes on either side of the key, value units per time unit.
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    /// Sorted by time.
    std::vector<CurveKey> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}

    /// The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
};

/// Reads `[{"time": 0, "value": 0}, …]`, keys in time order; a key without tangents gets the slope of its
/// neighbours (flat at the ends), so a handful of keys gives a smooth curve.
void ReadCurve(rt::ContentReader& r, const char* name, AnimationCurve& out);

} // namespace Orvo

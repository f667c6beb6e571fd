/*
 * Evaluates a keyframed curve by cubic Hermite interpolation and loads its keys from content,
 * filling in missing slopes. Evaluation relies on the keys being sorted by time, an order the
 * reader checks.
 */
#include "game/cutting/AnimationCurve.h"

#include "platform/assets/ContentReader.h"

namespace Orvo {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = 1;
    // Needs no bounds check: time is below the last key's here, so the scan stops there at the
    // latest.
    while (keys[i].time < time)
        ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    // Tangents are slopes per time unit, so dt scales them to the 0..1 interval. With flat
    // tangents, t = 0.5 gives the mean of both values.
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * dt * a.outTangent +
           (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * dt * b.inTangent;
}

void ReadCurve(rt::ContentReader& r, const char* name, AnimationCurve& out) {
    if (!r.Has(name)) return;
    std::vector<CurveKey> keys;
    std::vector<bool> hasTangents;
    r.Records(name, [&](size_t, rt::ContentReader& k) {
        CurveKey key;
        k.Field("time", key.time);
        k.Field("value", key.value);
        const bool tangents = k.Has("inTangent") || k.Has("outTangent");
        k.Field("inTangent", key.inTangent);
        k.Field("outTangent", key.outTangent);
        if (!keys.empty() && key.time <= keys.back().time) k.Fail("curve keys must be in increasing time");
        keys.push_back(key);
        hasTangents.push_back(tangents);
    });
    // Slopes wait until every key is read, since each needs the key after it: neighbours (0, 0)
    // and (2, 4) give 4 / 2 = 2.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i] || i == 0 || i + 1 == keys.size()) continue;
        const float slope = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    out.keys = std::move(keys);
}

} // namespace Orvo

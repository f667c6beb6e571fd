#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace rt {

namespace {

/// Key index k and weight u in 0..1 of `seconds` between key k and k + 1 (k + 1 == k at the ends).
struct KeySpan {
    size_t a = 0, b = 0;
    float u = 0;
};

KeySpan Locate(const AnimationChannel& c, float seconds) {
    size_t n = std::min(c.times.size(), c.values.size() / size_t(c.Stride()));
    // Written so that a time that is not a number reads the first key.
    if (n <= 1 || !(seconds > c.times[0])) return {};
    if (seconds >= c.times[n - 1]) return {n - 1, n - 1, 0};
    size_t b =
        size_t(std::upper_bound(c.times.begin(), c.times.begin() + long(n), seconds) - c.times.begin());
    size_t a = b - 1;
    if (c.interpolation == AnimationChannel::Interpolation::Step) return {a, a, 0};
    float span = c.times[b] - c.times[a];
    return {a, b, span > 0 ? (seconds - c.times[a]) / span : 0.0f};
}

Vec3 Vec3At(const AnimationChannel& c, size_t k) {
    const float* v = &c.values[k * 3];
    return {v[0], v[1], v[2]};
}

Quat QuatAt(const AnimationChannel& c, size_t k) {
    const float* v = &c.values[k * 4];
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

Vec3 AnimationChannel::SampleVec3(float seconds) const {
    if (values.size() < 3 || times.empty()) return path == Path::Scale ? Vec3::One() : Vec3{};
    KeySpan s = Locate(*this, seconds);
    if (s.a == s.b) return Vec3At(*this, s.a);
    return Vec3::LerpUnclamped(Vec3At(*this, s.a), Vec3At(*this, s.b), s.u);
}

Quat AnimationChannel::SampleQuat(float seconds) const {
    if (values.size() < 4 || times.empty()) return Quat::Identity();
    KeySpan s = Locate(*this, seconds);
    if (s.a == s.b) return QuatAt(*this, s.a).Normalized();
    return Quat::Slerp(QuatAt(*this, s.a), QuatAt(*this, s.b), s.u);
}

void AnimationClip::RecalculateDuration() {
    duration = 0;
    for (const AnimationChannel& c : channels)
        if (!c.times.empty()) duration = std::max(duration, c.times.back());
}

} // namespace rt

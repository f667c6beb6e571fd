#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
/// The limiter holds the mix's peak at this level (about −0.5 dBFS)...
constexpr float kCeiling = 0.944f;
/// ...and lets the gain come back up by this factor per sample (about 80 ms to recover from −6 dB at 48 kHz).
constexpr float kRelease = 1.00018f;
} // namespace

Mixer::Mixer(int sampleRate, int voices) : sampleRate_(sampleRate), voices_(size_t(std::max(voices, 1))) {}

void Mixer::Play(SoundClipPtr clip, float volume, float pitch) {
    if (muted_ || !clip || clip->samples.empty() || !(volume > 0) || !(pitch > 0)) return;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot)
        slot = &*std::min_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.started < b.started; });
    slot->clip = std::move(clip);
    slot->position = 0;
    slot->step = double(pitch) * slot->clip->sampleRate / sampleRate_;
    slot->volume = volume;
    slot->started = ++starts_;
}

void Mixer::SetMuted(bool muted) {
    muted_ = muted;
    if (muted)
        for (Voice& v : voices_)
            v.clip.reset();
}

int Mixer::ActiveVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return bool(v.clip); }));
}

void Mixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const std::vector<float>& s = v.clip->samples;
        const double last = double(s.size() - 1);
        for (float& o : out) {
            if (v.position > last) break;
            // Linear interpolation between the two samples around the read position.
            size_t i = size_t(v.position);
            float frac = float(v.position - double(i));
            float a = s[i], b = i + 1 < s.size() ? s[i + 1] : 0.0f;
            o += (a + (b - a) * frac) * v.volume;
            v.position += v.step;
        }
        if (v.position > last) v.clip.reset();
    }
    for (float& o : out) {
        float x = o * master_;
        // Instant attack, slow release: the output never passes the ceiling, and a single loud moment
        // ducks the mix smoothly instead of clipping it.
        float peak = std::fabs(x) * limiterGain_;
        if (peak > kCeiling) limiterGain_ = kCeiling / std::fabs(x);
        o = x * limiterGain_;
        limiterGain_ = std::min(1.0f, limiterGain_ * kRelease);
    }
}

} // namespace rt

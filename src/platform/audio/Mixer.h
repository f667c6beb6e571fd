#pragma once
// Mixes one-shot sounds into a mono stream: a fixed number of voices, each a clip played once at its own
// volume and pitch, then a master volume, a mute and a limiter that keeps the sum below full scale.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace rt {

class Mixer {
public:
    /// `sampleRate` of the output, samples per second; `voices` sounds at most at once.
    explicit Mixer(int sampleRate = 48000, int voices = 8);

    /// Starts `clip` on a free voice, or on the one that has played longest when none is free. `volume` is
    /// a gain (1 = as recorded), `pitch` a playback-speed factor (2 = an octave up, and half as long).
    /// Nothing starts while muted.
    void Play(SoundClipPtr clip, float volume = 1.0f, float pitch = 1.0f);
    /// Writes the next `out.size()` samples of the mix (silence when nothing plays or while muted).
    void Render(std::span<float> out);

    void SetMasterVolume(float volume) { master_ = volume < 0 ? 0 : volume; }
    float masterVolume() const { return master_; }
    /// Muting stops every sound at once and keeps new ones from starting.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }
    int sampleRate() const { return sampleRate_; }
    /// Voices playing now.
    int ActiveVoices() const;

private:
    struct Voice {
        SoundClipPtr clip;
        double position = 0; ///< in the clip's samples
        double step = 1;     ///< clip samples per output sample
        float volume = 1;
        unsigned long long started = 0; ///< order of starting, for stealing the oldest
    };

    int sampleRate_;
    std::vector<Voice> voices_;
    float master_ = 1.0f;
    bool muted_ = false;
    float limiterGain_ = 1.0f;
    unsigned long long starts_ = 0;
};

} // namespace rt

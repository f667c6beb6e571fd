// The mixer: voices with volume and pitch, stealing when all are busy, mute, and the limiter that keeps the
// sum below full scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

rt::SoundClipPtr Constant(float value, size_t samples, int rate = 48000) {
    auto clip = std::make_shared<rt::SoundClip>();
    clip->samples.assign(samples, value);
    clip->sampleRate = rate;
    return clip;
}

std::vector<float> Render(rt::Mixer& mixer, size_t samples) {
    std::vector<float> out(samples);
    mixer.Render(out);
    return out;
}

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v)
        p = std::max(p, std::fabs(x));
    return p;
}

TEST(Mixer, AClipPlaysOnceAtItsVolumeAndPitchThenTheVoiceIsFree) {
    struct Case {
        float volume, pitch;
        int clipRate;
        size_t expectedLength; // output samples carrying the clip
    } cases[] = {
        {0.5f, 1.0f, 48000, 100},
        {0.25f, 2.0f, 48000, 50}, // an octave up: half as long
        {0.5f, 0.5f, 48000, 199}, // an octave down: twice as long (the last step lands past the end)
        {0.5f, 1.0f, 24000, 199}, // a clip at half the rate lasts twice as long
    };
    for (const Case& c : cases) {
        rt::Mixer mixer;
        mixer.Play(Constant(0.5f, 100, c.clipRate), c.volume, c.pitch);
        EXPECT_EQ(mixer.ActiveVoices(), 1);
        std::vector<float> out = Render(mixer, 400);
        size_t length = size_t(std::count_if(out.begin(), out.end(), [](float x) { return x != 0.0f; }));
        EXPECT_NEAR(double(length), double(c.expectedLength), 1.0)
            << "pitch " << c.pitch << " rate " << c.clipRate;
        EXPECT_NEAR(out[1], 0.5f * c.volume, 1e-4f);
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    }
}

TEST(Mixer, VoicesAddUpAndTheOldestIsTakenWhenAllAreBusy) {
    rt::Mixer mixer(48000, 2);
    mixer.Play(Constant(0.1f, 1000), 1, 1);
    mixer.Play(Constant(0.2f, 1000), 1, 1);
    EXPECT_NEAR(Render(mixer, 10)[5], 0.3f, 1e-5f);
    mixer.Play(Constant(0.4f, 1000), 1, 1); // replaces the 0.1 voice, the oldest
    EXPECT_EQ(mixer.ActiveVoices(), 2);
    EXPECT_NEAR(Render(mixer, 10)[5], 0.6f, 1e-5f);
}

TEST(Mixer, MuteSilencesAtOnceAndNothingStartsUntilUnmuted) {
    rt::Mixer mixer;
    mixer.Play(Constant(0.5f, 1000));
    mixer.SetMuted(true);
    EXPECT_EQ(Peak(Render(mixer, 100)), 0.0f);
    mixer.Play(Constant(0.5f, 1000));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    mixer.SetMuted(false);
    EXPECT_EQ(Peak(Render(mixer, 100)), 0.0f) << "sounds from while muted do not come back";
    mixer.Play(Constant(0.5f, 1000));
    mixer.SetMasterVolume(0.5f);
    EXPECT_NEAR(Render(mixer, 10)[5], 0.25f, 1e-5f);
}

TEST(Mixer, TheLimiterKeepsAFullMixBelowFullScaleAndRecovers) {
    rt::Mixer mixer;
    for (int i = 0; i < 8; ++i)
        mixer.Play(Constant(i % 2 ? 0.9f : 0.8f, 4800), 1, 1);
    std::vector<float> loud = Render(mixer, 4800);
    EXPECT_LT(Peak(loud), 0.95f);
    EXPECT_GT(Peak(loud), 0.9f) << "limited, not silenced";
    Render(mixer, 48000); // a second of silence
    mixer.Play(Constant(0.5f, 100));
    EXPECT_NEAR(Render(mixer, 10)[5], 0.5f, 1e-3f) << "full gain again after the loud moment";
}

} // namespace

// The game's sound rules that a listener notices: the capture chime climbs with the ground won (to an octave
// and no further), and posts caught in quick succession tick at a steady rate instead of buzzing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Frames.h"
#include "game/sound/GameSounds.h"

using Orvo::GameSounds;
using Orvo::SoundRateLimit;

namespace {

TEST(GameSounds, TheChimeRisesWithTheShareWonUpToAnOctave) {
    struct Case {
        float gained, pitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c :
         {Case{0, 1}, Case{-4, 1}, Case{nan, 1}, Case{5, 1.2f}, Case{12.5f, 1.5f}, Case{25, 2}, Case{80, 2}})
        EXPECT_FLOAT_EQ(GameSounds::ChimePitch(c.gained, 25), c.pitch) << c.gained;
    EXPECT_FLOAT_EQ(GameSounds::ChimePitch(10, 0), 1) << "no octave share: no rise";
    float last = 0;
    for (float gained = 0; gained <= 30; gained += 0.5f) {
        float pitch = GameSounds::ChimePitch(gained, 25);
        EXPECT_GE(pitch, last) << gained;
        last = pitch;
    }
}

TEST(SoundRateLimit, APostCaughtEveryFrameTicksOncePerIntervalAndAPauseLetsTheNextThroughAtOnce) {
    SoundRateLimit limit(0.09f);
    const float frame = testkit::kFrameTime;
    int ticks = 0;
    for (int i = 0; i < 60; ++i) {
        limit.Tick(frame);
        if (limit.Allow()) ++ticks;
    }
    // One at once, then one every sixth frame (0.1 s, the first frame past 0.09 s).
    EXPECT_EQ(ticks, 10);
    limit.Tick(frame);
    EXPECT_TRUE(limit.Allow()) << "the sixth frame since the last";
    EXPECT_FALSE(limit.Allow()) << "two in one frame";
    limit.Tick(0.5f);
    EXPECT_TRUE(limit.Allow()) << "after a quiet spell";
    EXPECT_FALSE(limit.Allow());
}

} // namespace

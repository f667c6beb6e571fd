// What a headless run sounds like, through --audio-out: the chime of a capture and the snap of a cut where
// they happen, nothing clipped, and nothing at all with sound switched off in the stored settings.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/Frames.h"
#include "common/TempFolder.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/LineCollision.h"
#include "platform/app/Session.h"
#include "platform/audio/WavFile.h"

using namespace Orvo;

namespace {

namespace fs = std::filesystem;

/// Out to the right and round a square loop home (a capture at about 4.8 s), then out to the left, where
/// the test cuts the rope at 8 s.
constexpr const char* kScript =
    "0.5 start\n"
    "1.0 stick 1 0\n2.0 stick 0 1\n3.0 stick -1 0\n4.0 stick 0 -1\n5.0 stick 0 0\n"
    "6.5 stick -1 0\n";
constexpr double kCutAt = 8.0;

struct SoundRun {
    testkit::TempFolder folder{"lassoland-sound"};
    fs::path dir = folder.path;
    std::optional<long long> captureFrame, cutFrame;
    long long frames = 0;
    rt::SoundClip wav;

    explicit SoundRun(const std::string& settings = "") {
        std::ofstream(dir / "input.txt") << kScript;
        rt::AppOptions o = testkit::HeadlessOptions();
        o.seed = 3;
        o.noAi = true;
        o.level = 0;
        o.inputFile = (dir / "input.txt").string();
        o.audioOutFile = (dir / "out.wav").string();
        if (!settings.empty()) {
            std::ofstream(dir / "settings.json") << settings;
            o.settingsFile = (dir / "settings.json").string();
        }
        rt::Session session(o);
        std::string error;
        EXPECT_TRUE(session.Start(error)) << error;
        rt::Engine& engine = session.engine();
        CharacterAreaCreator* player = nullptr;
        float share = 0;
        while (engine.time.time < 10.0 && session.Step(testkit::kFrameTime)) {
            if (!player) {
                player = engine.FindByPath("/Player")->GetComponent<CharacterAreaCreator>();
                player->GetComponent<CharacterCollisionHandler>()->OnCut.Subscribe(
                    nullptr, [this, &engine] { cutFrame = engine.time.frameCount; });
            }
            for (const AreaData& d : AreasManager::Instance()->areaDatas)
                if (d.areaCreator.Get() == player) {
                    // After the start: the home area itself is measured in the first frames.
                    if (engine.time.time > 1.0 && d.areaPercentage > share && !captureFrame)
                        captureFrame = engine.time.frameCount;
                    share = d.areaPercentage;
                }
            if (engine.time.time >= kCutAt && !cutFrame) {
                // As an opponent running into it would: the rope's own cut.
                auto* line = player->GetComponent<CharacterLineHandler>();
                line->lineCollision->BreakRope(player->transform().position() + rt::Vec3{1, 0, 0});
            }
        }
        frames = engine.time.frameCount;
        EXPECT_TRUE(session.Finish(error)) << error;
        EXPECT_TRUE(rt::ReadWav((dir / "out.wav").string(), wav, error)) << error;
    }

    /// Seconds of the first sample a sound started in `frame` (frames count from 1, 800 samples each).
    static double TimeOf(long long frame) { return double(frame - 1) / 60.0; }
    double Rms(double from, double to) const {
        size_t a = size_t(std::max(0.0, from) * 48000), b = std::min(wav.samples.size(), size_t(to * 48000));
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(wav.samples[i]) * wav.samples[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    /// Seconds of the first sample louder than −40 dBFS from `from` on; −1 when none.
    double Onset(double from) const {
        for (size_t i = size_t(from * 48000); i < wav.samples.size(); ++i)
            if (std::fabs(wav.samples[i]) > 0.01f) return double(i) / 48000;
        return -1;
    }
    float Peak() const {
        float p = 0;
        for (float s : wav.samples)
            p = std::max(p, std::fabs(s));
        return p;
    }
};

TEST(SoundScenario, TheChimeAndTheSnapSoundWithinFiftyMillisecondsOfTheCaptureAndTheCut) {
    SoundRun run;
    ASSERT_TRUE(run.captureFrame);
    ASSERT_TRUE(run.cutFrame);
    EXPECT_NEAR(double(run.wav.samples.size()), 800.0 * double(run.frames), 1.0) << "on the game's clock";
    for (long long frame : {*run.captureFrame, *run.cutFrame}) {
        double t = SoundRun::TimeOf(frame);
        double onset = run.Onset(t - 0.05);
        EXPECT_NEAR(onset, t, 0.05) << "frame " << frame;
        double during = run.Rms(t, t + 0.05);
        double before = run.Rms(t - 0.25, t - 0.05);
        EXPECT_GT(during, 0.05) << "frame " << frame << ": heard";
        EXPECT_LT(before, during * 0.05) << "frame " << frame << ": quiet just before";
    }
    double afterCapture = SoundRun::TimeOf(*run.captureFrame);
    EXPECT_GT(run.Rms(afterCapture + 0.1, afterCapture + 0.3), 0.01)
        << "the chime rings on after a tick would end";
    EXPECT_LT(run.Rms(0.05, 0.45), 1e-4) << "silence at home before the start";
    EXPECT_LT(run.Peak(), 32767.0f / 32768.0f) << "nothing clips";
}

TEST(SoundScenario, SoundSwitchedOffInTheStoredSettingsIsSilence) {
    SoundRun run(R"({"sound": 0})");
    ASSERT_TRUE(run.captureFrame);
    ASSERT_TRUE(run.cutFrame);
    EXPECT_NEAR(double(run.wav.samples.size()), 800.0 * double(run.frames), 1.0);
    EXPECT_EQ(run.Peak(), 0.0f);
}

} // namespace

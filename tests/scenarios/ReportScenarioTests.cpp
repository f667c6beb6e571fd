// The run's report of how the level ended for the player: the result and its frame, and every cut with who
// cut whose rope where, from whole autoplayed games on the shipped content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "platform/app/Session.h"

using nlohmann::json;

namespace {

/// Plays level 0 headless, opponents on, with the bot at the wheel, and returns the report.
json Play(uint64_t seed, std::optional<long long> frames = std::nullopt) {
    const auto report =
        std::filesystem::temp_directory_path() / ("lassoland-report-" + std::to_string(seed) + ".json");
    rt::AppOptions o = testkit::HeadlessOptions();
    o.seed = seed;
    o.level = 0;
    o.autoplay = true;
    o.frames = frames;
    o.reportFile = report.string();
    {
        rt::Session s(o);
        std::string error;
        EXPECT_TRUE(s.Start(error)) << error;
        testkit::RunToEnd(s);
        EXPECT_TRUE(s.Finish(error)) << error;
    }
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(report);
    return json::parse(text.str());
}

/// The frame of the first Win or Fail in the report's state changes, or -1.
long long DecidedAt(const json& r) {
    for (const json& c : r["stateChanges"])
        if (c["state"] == "Win" || c["state"] == "Fail") return c["frame"];
    return -1;
}

} // namespace

TEST(ReportScenario, ResultEndFrameAndEveryCutOfAGame) {
    const json undecided = Play(3, 30);
    EXPECT_TRUE(undecided["result"].is_null());
    EXPECT_TRUE(undecided["endFrame"].is_null());
    EXPECT_EQ(undecided["cuts"], json::array());
    // The bot presses start only once the level's theme and models are in: they are asked for before the
    // first frame and arrive a frame later, so play never begins in the first two frames.
    long long startedAt = -1;
    for (const json& c : undecided["stateChanges"])
        if (c["state"] == "Gameplay") startedAt = c["frame"];
    EXPECT_GT(startedAt, 2);

    int cutsSeen = 0;
    for (uint64_t seed : {35, 28}) { // games decided early, by a cut
        const json r = Play(seed);
        ASSERT_TRUE(r["result"] == "Win" || r["result"] == "Fail") << r["result"];
        EXPECT_EQ(r["endFrame"], DecidedAt(r));
        std::set<std::string> names;
        for (const json& c : r["characters"])
            names.insert(c["name"]);
        const json* playerCut = nullptr;
        for (const json& cut : r["cuts"]) {
            ++cutsSeen;
            EXPECT_TRUE(names.count(cut["cutter"])) << cut;
            EXPECT_TRUE(names.count(cut["owner"])) << cut;
            EXPECT_NE(cut["cutter"], cut["owner"]) << "the bot never cuts itself: " << cut;
            EXPECT_LE(cut["frame"], r["frames"]);
            EXPECT_EQ(cut["point"].size(), 3u);
            if (cut["owner"] == "Player" && !playerCut) playerCut = &cut;
        }
        // A cut of the player's rope ends the level in that frame, as a fail.
        if (playerCut) {
            EXPECT_EQ(r["result"], "Fail");
            EXPECT_EQ((*playerCut)["frame"], r["endFrame"]);
        }
    }
    EXPECT_GT(cutsSeen, 0) << "the games seen had cuts to report";
}

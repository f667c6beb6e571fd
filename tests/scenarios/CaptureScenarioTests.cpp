// Whole headless runs of a level through the program's session: the player leaves its area, runs a loop
// around posts and comes back; its area grows by the loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/EnemyMovement.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrappersManager.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LineColorHandler.h"
#include "platform/app/Session.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/services/Services.h"

using namespace Orvo;

namespace {

/// A session on the shipped content with an input script.
struct LevelRun {
    std::filesystem::path script;
    std::unique_ptr<rt::Session> session;

    explicit LevelRun(const std::string& text, uint64_t seed = 3, bool opponents = false) {
        script = std::filesystem::temp_directory_path() /
                 ("lassoland-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
        std::ofstream(script) << text;
        rt::AppOptions o = testkit::HeadlessOptions();
        o.seed = seed;
        o.noAi = !opponents;
        o.level = 0;
        o.inputFile = script.string();
        session = std::make_unique<rt::Session>(o);
        std::string error;
        EXPECT_TRUE(session->Start(error)) << error;
    }
    ~LevelRun() { std::filesystem::remove(script); }
    rt::Engine& engine() { return session->engine(); }
    void Until(double seconds) { testkit::RunUntil(*session, seconds); }
    CharacterAreaCreator* Player() {
        auto* p = engine().FindByPath("/Player");
        return p ? p->GetComponent<CharacterAreaCreator>() : nullptr;
    }
    float ShareOf(CharacterAreaCreator* c) {
        for (const AreaData& d : AreasManager::Instance()->areaDatas)
            if (d.areaCreator.Get() == c) return d.areaPercentage;
        return -1;
    }
    float Share() { return ShareOf(Player()); }
    int PostsInside(const AtlasHolderPtr& colour) {
        int n = 0;
        for (const auto& p : Entity::Managers::WrappersManager::Instance()->allWrappers)
            if (p && p->isInsideArea()) {
                EXPECT_EQ(p->atlas(), colour) << "a post inside the area shows the player's colour";
                ++n;
            }
        return n;
    }
    float RopeAlpha() {
        auto* rope = engine().FindByPath("/Rope");
        if (!rope) rope = engine().FindByPath("/Player/Rope");
        return rope ? rope->GetComponent<rt::LineRenderer>()->material()->color.a : -1;
    }
    int Haptics() { return engine().Get<rt::Services>().haptics().Count(); }
};

/// The start control, then square loops of one second (6 units) a side: the first out to the right and up,
/// the second out to the left and down, so that each closes new ground.
std::string Loops(int count) {
    std::string s = "0.5 start\n";
    double t = 1.0;
    const rt::Vec2 loops[2][5] = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}},
                                  {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}}};
    for (int i = 0; i < count; ++i, t += 6) {
        const rt::Vec2* legs = loops[i % 2];
        for (int k = 0; k < 5; ++k)
            s += std::to_string(t + k) + " stick " + std::to_string(legs[k].x) + " " +
                 std::to_string(legs[k].y) + "\n";
    }
    return s;
}

} // namespace

TEST(CaptureScenario, ALoopOutsideGrowsTheAreaAndASecondLoopGrowsItAgain) {
    LevelRun run(Loops(2));
    run.Until(0.9);
    ASSERT_NE(run.Player(), nullptr);
    AtlasHolderPtr colour = run.Player()->atlasHolderSo();
    ASSERT_TRUE(colour);
    float start = run.Share();
    int insideAtStart = run.PostsInside(colour);
    EXPECT_GT(start, 0.0f);
    EXPECT_EQ(insideAtStart, 4) << "the home area starts around the four nearest posts";
    EXPECT_EQ(run.RopeAlpha(), 0.0f) << "the rope is hidden at home";

    run.Until(2.5); // out on the first leg
    EXPECT_FALSE(run.Player()->GetComponent<CharacterAreaChecker>()->isInside());
    EXPECT_EQ(run.RopeAlpha(), 1.0f) << "the rope shows outside";

    run.Until(6.5); // back home after the first loop
    float afterFirst = run.Share();
    int insideAfterFirst = run.PostsInside(colour);
    EXPECT_GT(afterFirst, start * 1.5f);
    EXPECT_GT(insideAfterFirst, insideAtStart);
    EXPECT_EQ(run.Haptics(), 1) << "one light tap for the capture";
    EXPECT_EQ(run.RopeAlpha(), 0.0f) << "hidden again";
    EXPECT_TRUE(run.Player()->GetComponent<CharacterAreaChecker>()->isInside());

    run.Until(12.5);
    EXPECT_GT(run.Share(), afterFirst);
    EXPECT_GE(run.PostsInside(colour), insideAfterFirst);
    EXPECT_EQ(run.Haptics(), 2);
}

TEST(CaptureScenario, AnOpponentWalkedByTargetsCapturesTooAndRecoloursAPostItTakesLater) {
    // The player's loop, out to the left and up, takes posts on the side towards this opponent.
    LevelRun run("0.5 start\n1.0 stick -1 0\n2.0 stick 0 1\n3.0 stick 1 0\n4.0 stick 0 -1\n5.0 stick 0 0\n",
                 3,
                 /*opponents*/ true);
    run.Until(0.4);
    // This opponent is walked by hand below: its own decisions stay off (the others play).
    if (rt::GameObject* o = run.engine().FindByPath("/Opponent1"))
        if (auto* d = o->GetComponent<Entity::Character::States::EnemyDecisionHandler>()) {
            d->SetEnabled(false);
            // It stands at home until walked.
            o->GetComponent<Actions::Movement::EnemyMovement>()->SetTarget(o->transform().position());
        }
    run.Until(6.5);
    CharacterAreaCreator* player = run.Player();
    ASSERT_NE(player, nullptr);
    float playerShare = run.Share();
    rt::GameObject* opponent = run.engine().FindByPath("/Opponent1");
    ASSERT_NE(opponent, nullptr);
    auto* creator = opponent->GetComponent<CharacterAreaCreator>();
    auto* walker = opponent->GetComponent<Actions::Movement::EnemyMovement>();
    float opponentShare = run.ShareOf(creator);

    // A post the player's area took, the one nearest the opponent: the opponent's rope runs past it on a
    // loop out of its own area.
    rt::Vec3 home = opponent->transform().position();
    RopeWrapperBase* shared = nullptr;
    for (const auto& w : Entity::Managers::WrappersManager::Instance()->allWrappers)
        if (w && w->isInsideArea() && w->atlas() == player->atlasHolderSo() &&
            (!shared || (w->Position() - home).Magnitude() < (shared->Position() - home).Magnitude()))
            shared = w.Get();
    ASSERT_NE(shared, nullptr);
    const rt::Vec3 corner = shared->Position() - rt::Vec3{1.2f, 0, 1.2f};
    ASSERT_GT(home.x, corner.x);
    ASSERT_GT(home.z, corner.z);
    const rt::Vec3 waypoints[] = {
        {home.x, 0, corner.z}, {corner.x, 0, corner.z}, {corner.x, 0, home.z}, home};
    for (rt::Vec3 w : waypoints) {
        for (int f = 0; f < 600; ++f) {
            walker->SetTarget(w);
            rt::Vec3 at = opponent->transform().position();
            if ((rt::Vec3{at.x, 0, at.z} - rt::Vec3{w.x, 0, w.z}).Magnitude() < 0.2f) break;
            run.session->Step(testkit::kFrameTime);
        }
    }
    run.Until(run.engine().time.time + 1.0);

    EXPECT_GT(run.ShareOf(creator), opponentShare * 1.2f) << "the opponent's own record grew";
    EXPECT_FLOAT_EQ(run.Share(), playerShare) << "the player's record is its own";
    EXPECT_EQ(shared->atlas(), creator->atlasHolderSo()) << "the later toucher's colour";
}

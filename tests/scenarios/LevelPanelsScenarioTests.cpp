// The shipped level HUD pressed as a player presses it: the finish panel's NEXT and RETRY after a win and a
// fail, and the start panel's opponents control.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/core/SaveSystem.h"
#include "game/core/StateHandler.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "platform/app/Session.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Orvo;
using Core::State;
using Save::SaveSystem;

namespace {

/// A headless session of the shipped content on stored level `level`, opponents on.
struct PanelRun {
    std::unique_ptr<rt::Session> session;

    explicit PanelRun(int level) {
        rt::AppOptions o = testkit::HeadlessOptions();
        o.seed = 5;
        o.level = level;
        // A frame budget far above what these tests step through, so the session doesn't end while
        // they run.
        o.frames = 1'000'000;
        session = std::make_unique<rt::Session>(o);
        std::string error;
        EXPECT_TRUE(session->Start(error)) << error;
        Frames(2);
    }
    rt::Engine& engine() { return session->engine(); }
    // The count returned must equal the count asked for, which catches a session that stops early.
    // A fatal assertion in a helper leaves only the helper, so the calling test carries on after
    // the failure.
    void Frames(int n) { ASSERT_EQ(testkit::RunToEnd(*session, n), n) << "the run ended early"; }
    State state() { return Core::StateHandler::Instance()->GetCurrentState(); }
    /// Plays until the finish panel shows the outcome `end`.
    void End(State end) {
        // Play has to begin before an outcome is set. The state is then forced directly rather
        // than played for, and two frames let the panel respond.
        session->PressStart();
        Frames(10);
        Core::StateHandler::Instance()->SetState(end);
        Frames(2);
    }
    rt::GameObject* Find(const std::string& path) { return engine().FindByPath(path); }
    bool Shown(const std::string& path) {
        rt::GameObject* o = Find(path);
        // A missing object counts as not shown, and so does one whose parent is inactive.
        return o && o->activeInHierarchy();
    }
    rt::Vec2 At(const std::string& path) {
        // The object must exist and have a RectTransform, as neither lookup is checked.
        return Find(path)->GetComponent<rt::RectTransform>()->anchoredPosition;
    }
    /// Presses a control and lets the level reload.
    void Press(const std::string& name) {
        EXPECT_TRUE(session->PressButton(name)) << name << " can be pressed";
        // Objects found before a press may be gone after the reload, so the tests look them up
        // again by path.
        Frames(2);
    }
};

} // namespace

TEST(Scenario, FinishPanelNextAfterAWinRetryAfterAFail) {
    {
        // Each outcome gets its own scope, so the first session is destroyed before the second
        // starts. The state handler and the save data are reached through static calls rather than
        // through the session.
        PanelRun run(2);
        // Read before the outcome is set, because the fail layout hides NEXT and moves RETRY to
        // this spot.
        const rt::Vec2 nextAt = run.At("/Canvas/FinishPanel/NextButton");
        run.End(State::Fail);
        EXPECT_FALSE(run.Shown("/Canvas/FinishPanel/NextButton")) << "a failed level cannot be skipped";
        EXPECT_FALSE(run.session->PressButton("NextButton"));
        ASSERT_TRUE(run.Shown("/Canvas/FinishPanel/RetryButton"));
        EXPECT_EQ(run.At("/Canvas/FinishPanel/RetryButton"), nextAt) << "RETRY takes NEXT's place";
        run.Press("RetryButton");
        EXPECT_EQ(SaveSystem::Level(), 2) << "RETRY replays the same level";
        EXPECT_EQ(run.state(), State::Start);
    }
    {
        PanelRun run(2);
        run.End(State::Win);
        EXPECT_TRUE(run.Shown("/Canvas/FinishPanel/NextButton"));
        EXPECT_TRUE(run.Shown("/Canvas/FinishPanel/RetryButton"));
        EXPECT_NE(run.At("/Canvas/FinishPanel/RetryButton"), run.At("/Canvas/FinishPanel/NextButton"));
        run.Press("NextButton");
        EXPECT_EQ(SaveSystem::Level(), 3) << "NEXT goes on to the next level";
        EXPECT_EQ(run.state(), State::Start);
        // Goes on in the same session, now on level 3, so the RETRY below must keep 3 and not fall
        // back to the 2 it was started with.
        run.End(State::Win);
        run.Press("RetryButton");
        EXPECT_EQ(SaveSystem::Level(), 3) << "RETRY after a win replays it too";
    }
}

TEST(Scenario, OpponentsControlOnTheStartPanelFlipsTheSwitchAndReloads) {
    PanelRun run(1);
    const std::string label = "/Canvas/StartPanel/OpponentsButton/Label";
    ASSERT_TRUE(run.Shown(label));
    EXPECT_EQ(run.Find(label)->GetComponent<rt::Text>()->text, "OPPONENTS: ON");
    // The stored toggle means opponents off, so its sense is opposite to the label's. The first
    // press stores 1, shows OFF and leaves no decision handlers in the scene. The second stores 0,
    // shows ON and brings them back.
    for (int ai : {1, 0}) {
        run.Press("OpponentsButton");
        EXPECT_EQ(SaveSystem::AIToggle(), ai);
        EXPECT_EQ(SaveSystem::Level(), 1) << "the same level reloads";
        EXPECT_EQ(run.state(), State::Start);
        EXPECT_EQ(run.Find(label)->GetComponent<rt::Text>()->text, ai ? "OPPONENTS: OFF" : "OPPONENTS: ON");
        EXPECT_EQ(run.engine().FindObjectsOfType<Entity::Character::States::EnemyDecisionHandler>().empty(),
                  ai == 1);
    }
}

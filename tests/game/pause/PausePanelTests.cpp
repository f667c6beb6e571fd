// Pausing a level: the overlay shows whoever paused, game time and physics stand still however long the pause
// lasts, nothing is owed on return, and only a tap on the overlay resumes.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "game/characters/PlayerMovement.h"
#include "platform/assets/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/GamePause.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

using testkit::Frames;
using testkit::kFrameTime;

using namespace rt;

namespace {

struct Level {
    Engine engine{1};
    Level() {
        engine.Get<ContentStore>().SetRoot(testkit::ContentDir());
        engine.Get<PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
        Content::UseForScenes(engine);
        engine.LoadSceneNow(1);
    }
    bool Shown(const char* path) {
        GameObject* o = engine.FindByPath(path);
        return o && o->activeInHierarchy();
    }
    Vec3 Player() {
        return engine.FindObjectOfType<Orvo::Actions::Movement::PlayerMovement>()->transform().position();
    }
};

/// Counts physics steps and Updates.
struct Counter : Component {
    int fixed = 0, updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

} // namespace

TEST(PausePanel, PausesWhoeverAsksAndOnlyTheOverlayResumes) {
    Level level;
    UiSystem& ui = level.engine.Get<UiSystem>();
    GamePause& pause = level.engine.Get<GamePause>();
    Frames(level.engine, 5);
    EXPECT_FALSE(level.Shown("/Canvas/PausePanel/PauseButton")) << "no pause button before play";
    ASSERT_TRUE(ui.PressButton("StartButton"));
    Frames(level.engine, 30);
    ASSERT_TRUE(level.Shown("/Canvas/PausePanel/PauseButton"));

    // The player runs; the corner button pauses.
    level.engine.FindObjectOfType<Joystick>()->SetInput({1, 0});
    Frames(level.engine, 30);
    ASSERT_TRUE(ui.PressButton("PauseButton"));
    EXPECT_TRUE(pause.paused());
    EXPECT_TRUE(level.Shown("/Canvas/PausePanel/Overlay"));

    // Ten seconds of paused frames, some of them long (a hidden page's first frame back): nothing moves.
    auto& counter = level.engine.CreateObject("Counter").AddComponent<Counter>();
    Frames(level.engine, 1);
    const double time = level.engine.time.time;
    const long long frame = level.engine.time.frameCount;
    const Vec3 at = level.Player();
    Frames(level.engine, 590);
    Frames(level.engine, 5, 2.0f);
    EXPECT_EQ(level.engine.time.time, time);
    EXPECT_EQ(level.engine.time.frameCount, frame);
    EXPECT_EQ(level.Player(), at);
    EXPECT_EQ(counter.fixed + counter.updates, 0);

    // Pausing again changes nothing; another pause source while paused still needs the tap.
    pause.Pause();
    Frames(level.engine, 3);
    EXPECT_TRUE(level.Shown("/Canvas/PausePanel/Overlay"));

    // The tap on the overlay resumes: the next frame is one ordinary frame, with no physics steps owed.
    ASSERT_TRUE(ui.PressButton("Overlay"));
    EXPECT_FALSE(pause.paused());
    EXPECT_FALSE(level.Shown("/Canvas/PausePanel/Overlay"));
    Frames(level.engine, 1);
    EXPECT_NEAR(level.engine.time.time - time, kFrameTime, 1e-6);
    EXPECT_LE(counter.fixed, 1);
    EXPECT_EQ(counter.updates, 1);
    Frames(level.engine, 30);
    EXPECT_NE(level.Player(), at) << "play goes on";
}

TEST(PausePanel, APauseFromOutsideLetsGoOfTheJoystick) {
    Level level;
    UiSystem& ui = level.engine.Get<UiSystem>();
    Frames(level.engine, 5);
    ui.PressButton("StartButton");
    Frames(level.engine, 5);
    ui.PointerDown({300, 300});
    ui.PointerMove({400, 300});
    ASSERT_TRUE(ui.joystickActive());
    // The page is hidden: the app pauses, not the game's button.
    level.engine.Get<GamePause>().Pause();
    EXPECT_TRUE(level.Shown("/Canvas/PausePanel/Overlay"));
    EXPECT_FALSE(ui.joystickActive());
    EXPECT_EQ(ui.DeviceDirection(), Vec2{});
}

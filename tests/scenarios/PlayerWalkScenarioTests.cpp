// A level scene run headless at 60 frames per second with a timed input script: the player walks while the
// stick is held, at its tuned speed, and reports Idle and Moving once each way.

#include <gtest/gtest.h>

#include <sstream>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/StateHandler.h"
#include "platform/assets/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Joystick.h"

using testkit::kFrameTime;

using namespace rt;
using Orvo::Actions::Movement::MovementState;
using Orvo::Actions::Movement::PlayerMovement;

namespace {

// One timed line of the input script. The stick value is filled in only for "stick" lines and
// stays zero for others.
struct Action {
    double seconds;
    std::string what;
    Vec2 stick;
};

std::vector<Action> ParseScript(const std::string& text) {
    std::vector<Action> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        Action a{};
        // A line without a leading number and a word, such as a blank one, is skipped rather than
        // reported.
        if (!(l >> a.seconds >> a.what)) continue;
        if (a.what == "stick") l >> a.stick.x >> a.stick.y;
        out.push_back(a);
    }
    return out;
}

} // namespace

TEST(Scenario, PlayerWalksWhileTheStickIsHeld) {
    Engine engine(1);
    // The content root, physics settings and scene source are set before the scene load that
    // depends on them.
    engine.Get<ContentStore>().SetRoot(testkit::ContentDir());
    engine.Get<PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
    Content::UseForScenes(engine);
    // The stick the script holds, kept through the scene load like the app's input.
    GameObject& input = engine.CreateObject("ScriptStick");
    Joystick& stick = input.AddComponent<Joystick>();
    engine.DontDestroyOnLoad(input);
    engine.LoadSceneNow(1);

    PlayerMovement* player = engine.FindObjectOfType<PlayerMovement>();
    ASSERT_NE(player, nullptr) << "the level has a player";
    // The loaded player must have picked up the stick made before the load, otherwise the script
    // below would move nothing.
    ASSERT_EQ(player->joystick.Get(), &stick);
    std::vector<MovementState> changes;
    // Subscribed before any frame is run, so the first change can't be missed.
    player->OnMovementStateChanged.Subscribe(nullptr, [&](MovementState s) { changes.push_back(s); });

    std::vector<Action> script = ParseScript("0.5 start\n1.0 stick 1 0\n3.0 stick 0 0\n");
    size_t next = 0;
    rt::FrameHook::Handle scriptHook = engine.hooks.input.Add([&] {
        // An action runs on the first frame at least half a frame past its time, with 1e-9 to
        // absorb rounding. The loop runs all actions due in one frame, and the shared index keeps
        // each from running twice.
        while (next < script.size() && script[next].seconds <= engine.time.time - kFrameTime * 0.5 + 1e-9) {
            const Action& a = script[next++];
            if (a.what == "start") {
                auto* states = Orvo::Core::StateHandler::Instance();
                // Advances only from Start, so a level already under way is not pushed on to a
                // later state.
                if (states && states->GetCurrentState() == Orvo::Core::State::Start) states->NextState();
            } else if (a.what == "stick") {
                stick.SetInput(a.stick);
            }
        }
    });
    // One second passes first, which covers the start action but ends before the stick moves the
    // player. The next three seconds hold the whole walk and the stop.
    testkit::Frames(engine, 60);
    const Vec3 startAt = player->transform().position();
    testkit::Frames(engine, 3 * 60);
    Vec3 moved = player->transform().position() - startAt;
    // The stick is held from 1.0 to 3.0, hence the factor of 2 seconds. The 5 percent margin below
    // leaves room for starting and stopping.
    float expected = player->maxSpeed * player->speedMultiplier *
                     Clamp01(player->transformInterpolater.vectorLerpCoefficient) * 2.0f;
    // With an expected distance of zero, a player that never moved would pass the checks below.
    EXPECT_GT(expected, 1.0f);
    EXPECT_NEAR(moved.x, expected, expected * 0.05f);
    EXPECT_NEAR(moved.z, 0, expected * 0.05f);
    EXPECT_NEAR(moved.y, 0, 1e-3f) << "stays on the ground";
    // Comparing the whole list also catches repeated reports, not just missing ones.
    EXPECT_EQ(changes, (std::vector<MovementState>{MovementState::Moving, MovementState::Idle}));
}

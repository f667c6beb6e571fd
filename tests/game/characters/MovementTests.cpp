/*
 * Checks character movement by running whole frames and comparing positions, states, events and
 * animator values with figures worked out from speed and frame time. Each test builds its own rig,
 * and the table-driven ones build a new one per case, so no position or state carries over. Input
 * only takes effect once gameplay has begun, which is why every test calls Gameplay before it
 * expects motion. At 60 frames per second, speed 6 gives 0.1 units per frame.
 */
#include <gtest/gtest.h>

#include "CharacterRig.h"
#include "common/Frames.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Layers.h"

using testkit::kFrameTime;

using namespace rt;
using namespace Orvo::Actions::Movement;
using testkit::CharacterRig;
using testkit::TestWorld;

namespace {}

TEST(Movement, NothingMovesBeforeGameplayThenAllStartTogether) {
    CharacterRig rig;
    auto& player = rig.Player(6);
    auto& enemy = rig.AddCharacter<EnemyMovement>({5, TestWorld::kGroundTop, 0}, 6);
    // The target lies further along x, so a working enemy would move at once. Standing still for
    // the next 30 frames therefore shows that the state holds it back, not a lack of somewhere to
    // go.
    enemy.SetTarget({10, 0, 0});
    rig.joystick.SetInput({1, 0});
    rig.Frames(30);
    EXPECT_EQ(player.transform().position(), Vec3(0, TestWorld::kGroundTop, 0));
    EXPECT_EQ(enemy.transform().position(), Vec3(5, TestWorld::kGroundTop, 0));
    EXPECT_FALSE(player.Activated);
    rig.states.SetState(Orvo::Core::State::Win); // other states change nothing
    rig.Frames(1);
    EXPECT_FALSE(player.Activated);

    rig.Gameplay();
    rig.Frames(1);
    // One frame after the switch both have made a full first step, the player to x = 0.1 and the
    // enemy to x = 5.1, so neither starts a frame behind the other.
    EXPECT_NEAR(player.transform().position().x, 6 * kFrameTime, 1e-4f);
    EXPECT_NEAR(enemy.transform().position().x, 5 + 6 * kFrameTime, 1e-4f);
}

TEST(Movement, AnyDeflectionIsFullSpeed) {
    struct Case {
        Vec2 stick;
        Vec3 direction;
    } cases[] = {{{0.2f, 0}, {1, 0, 0}},
                 {{1, 0}, {1, 0, 0}},
                 {{0, -0.5f}, {0, 0, -1}},
                 {{0.3f, 0.3f}, {0.7071f, 0, 0.7071f}}};
    for (const Case& c : cases) {
        CharacterRig rig;
        auto& player = rig.Player(6);
        player.speedMultiplier = 1.5f;
        rig.Gameplay();
        rig.joystick.SetInput(c.stick);
        rig.Frames(60);
        Vec3 moved = player.transform().position() - Vec3{0, TestWorld::kGroundTop, 0};
        Vec3 expected = c.direction * (6 * 1.5f * 60 * kFrameTime);
        EXPECT_NEAR(moved.x, expected.x, 1e-3f) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(moved.z, expected.z, 1e-3f) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(moved.y, 0, 1e-4f);
    }
}

// The position factor scales each step and is limited to 1 at the top: 0.5 halves the 6 units to
// 3, while 1.5 still gives 6 and not 9.
TEST(Movement, StepFactorIsClampedAndZeroStops) {
    struct Case {
        float coefficient;
        float distance; ///< after one second at 6 u/s
    } cases[] = {{0, 0}, {0.5f, 3}, {1, 6}, {1.5f, 6}};
    for (const Case& c : cases) {
        CharacterRig rig;
        auto& player = rig.Player(6);
        player.transformInterpolater.vectorLerpCoefficient = c.coefficient;
        Quat before = player.transform().rotation();
        rig.Gameplay();
        rig.joystick.SetInput({0, 1});
        rig.Frames(60);
        EXPECT_NEAR(player.transform().position().z, c.distance, 1e-3f) << c.coefficient;
        // With a zero factor the stick is fully deflected but nothing is travelled, so both the
        // facing and the state must follow actual motion rather than input.
        if (c.coefficient == 0) {
            EXPECT_EQ(player.transform().rotation(), before) << "never turns";
            EXPECT_EQ(player.movementState, MovementState::Idle);
        }
    }
}

// The switch to Moving lies between speeds 0.3 and 0.32. Thirty frames of steady motion must give
// a single Moving event, and the stop a single Idle one; the slow case never leaves Idle and so
// sends none.
TEST(Movement, IdleAndMovingThresholdsWithOneEventPerChange) {
    struct Case {
        float speed;
        MovementState state;
    } cases[] = {{0.3f, MovementState::Idle}, {0.32f, MovementState::Moving}, {6, MovementState::Moving}};
    for (const Case& c : cases) {
        CharacterRig rig;
        auto& player = rig.Player(c.speed);
        std::vector<MovementState> events;
        player.OnMovementStateChanged.Subscribe(nullptr, [&](MovementState s) { events.push_back(s); });
        rig.Frames(2); // Start reports Idle without an event
        EXPECT_TRUE(events.empty());
        rig.Gameplay();
        rig.joystick.SetInput({1, 0});
        rig.Frames(30);
        EXPECT_EQ(player.movementState, c.state) << c.speed;
        rig.joystick.SetInput({0, 0});
        rig.Frames(30);
        EXPECT_EQ(player.movementState, MovementState::Idle);
        std::vector<MovementState> want;
        if (c.state == MovementState::Moving) want = {MovementState::Moving, MovementState::Idle};
        EXPECT_EQ(events, want) << c.speed;
    }
}

// Turning is spread over frames by the rig's rotation factor of 0.2, so the test bounds the first
// frame from both sides and then allows a further second for the facing to settle on the travel
// direction.
TEST(Movement, TurnsTowardsTravelOverAFewFrames) {
    CharacterRig rig;
    auto& player = rig.Player(6);
    rig.Gameplay();
    rig.joystick.SetInput({1, 0});
    rig.Frames(1);
    float firstFrame = Vec3::Dot(player.transform().forward(), {1, 0, 0});
    EXPECT_GT(firstFrame, 0.0f);
    EXPECT_LT(firstFrame, 0.9f) << "a per-frame factor of 0.2 does not turn at once";
    rig.Frames(60);
    EXPECT_GT(Vec3::Dot(player.transform().forward(), {1, 0, 0}), 0.999f);
}

TEST(Movement, FallsOffALedgeAndDampsOnLanding) {
    // The plate is 20 wide around x = -9, so it spans -19 to 1. Starting at x = 0 and moving 0.1
    // per frame, the player's centre passes the edge after about 10 frames. A 3 unit drop at 25
    // u/s² takes roughly half a second, which leaves most of the 120 frames for the landing.
    CharacterRig rig; // ground everywhere at −0.4 …
    // … and a raised plate ending at x = 1 to walk off (top 3 units higher).
    rig.w.Box({-9, TestWorld::kGroundTop + 1.5f, 0}, {20, 3, 20}, {}, LayerMask::NameToLayer("Ground"));
    auto& player = rig.Player(6, {0, TestWorld::kGroundTop + 3, 0});
    rig.Gameplay();
    rig.joystick.SetInput({1, 0});
    std::vector<float> g;
    std::vector<bool> grounded;
    for (int i = 0; i < 120; ++i) {
        rig.Frames(1);
        g.push_back(player.gravityHolder().gravityCoefficient);
        grounded.push_back(player.MovementComponent()->isGrounded());
    }
    // In the air the vertical speed grows by 25 u/s each second, i.e. 25/60 per frame.
    int airborne = 0;
    for (size_t i = 1; i < g.size(); ++i)
        if (!grounded[i]) {
            EXPECT_NEAR(g[i] - g[i - 1], -25 * kFrameTime, 1e-4f) << i;
            ++airborne;
        }
    EXPECT_GT(airborne, 10);
    // On the ground below: it decays towards 0 by 1 − 10·Δt per frame.
    int landed = 0;
    // Both frames must be grounded, which leaves out the touchdown frame, where falling and
    // damping meet. Speeds already within 0.01 of zero are skipped. Each remaining step keeps 1 -
    // 10/60, about 0.833, of the speed, so -12 would become -10.
    for (size_t i = 1; i < g.size(); ++i)
        if (grounded[i] && grounded[i - 1] && g[i - 1] < -0.01f) {
            EXPECT_NEAR(g[i], g[i - 1] * (1 - 10 * kFrameTime), 1e-4f) << i;
            ++landed;
        }
    // A minimum count keeps the loop above from passing without having compared anything.
    EXPECT_GT(landed, 5);
    EXPECT_NEAR(player.transform().position().y, TestWorld::kGroundTop, 1e-3f);
}

// SetTarget replaces the height given with the character's own, so the 9 becomes 0.1 and the walk
// stays level.
TEST(Movement, OpponentWalksToItsTargetAtItsOwnHeight) {
    CharacterRig rig;
    auto& enemy = rig.AddCharacter<EnemyMovement>({0, 0.1f, 0}, 6);
    enemy.SetTarget({5, 9, 5});
    EXPECT_EQ(enemy.targetPos, Vec3(5, 0.1f, 5));
    enemy.SetTarget({3, 9, 0});
    rig.Gameplay();
    // Three units at 0.1 per frame take about 30 frames; the other 30 show that it stays near the
    // target instead of walking on.
    rig.Frames(60);
    // It reaches the target and then hovers within one step of it.
    EXPECT_NEAR(enemy.transform().position().x, 3, 6 * kFrameTime + 1e-3f);
    EXPECT_NEAR(enemy.transform().position().z, 0, 1e-3f);
}

// The stick stays deflected throughout, so only the deactivation can account for the halt.
TEST(Movement, DeactivateStopsForGoodAndZeroesSpeed) {
    CharacterRig rig;
    auto& player = rig.Player(6);
    rig.Gameplay();
    rig.joystick.SetInput({1, 0});
    rig.Frames(10);
    auto* animator = player.GetComponent<Animator>();
    EXPECT_NEAR(animator->GetFloat("Speed"), 36, 0.1f) << "the squared speed";
    player.Deactivate();
    Vec3 at = player.transform().position();
    rig.Frames(10);
    EXPECT_EQ(player.transform().position(), at);
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    // The state keeps its last value although the animator speed is now 0, so code reading
    // movementState after Deactivate can still see Moving.
    EXPECT_EQ(player.movementState, MovementState::Moving) << "no event or change on deactivation";
}

/*
 * Drives the win and lose handlers of a player and an opponent in a small character rig, then
 * checks the animator parameters, whether the character stays activated and which game states are
 * announced. Where states are compared, the log is attached after the setup frames, so it holds
 * just what the action under test causes. The last test checks that component names used by
 * content resolve in the registry.
 */
#include <gtest/gtest.h>

#include "CharacterRig.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Layers.h"

using namespace rt;
using namespace Orvo;
using Orvo::Core::State;
using testkit::CharacterRig;
using testkit::TestWorld;

namespace {
struct StateLog {
    std::vector<State> states;
    // The subscribed lambda captures this, so a log must stay where it was built, uncopied, for as
    // long as states can change.
    explicit StateLog(Core::StateHandler& h) {
        h.OnStateChanged.Subscribe(nullptr, [this](State s) { states.push_back(s); });
    }
};
} // namespace

TEST(WinLose, PlayerLosingFailsTheLevel) {
    CharacterRig rig;
    auto& player = rig.Player();
    rig.Frames(1);
    rig.Gameplay();
    StateLog log(rig.states);
    auto* animator = player.GetComponent<Animator>();
    player.GetComponent<PlayerWinLoseHandler>()->Lose();
    EXPECT_TRUE(animator->GetBool("Lose")) << "trigger fired";
    EXPECT_EQ(animator->GetInteger("LoseDance"), 0);
    EXPECT_FALSE(player.Activated);
    EXPECT_EQ(log.states, std::vector<State>{State::Fail});
}

TEST(WinLose, WinTwiceNotifiesTwice) {
    CharacterRig rig;
    auto& player = rig.Player();
    rig.Frames(1);
    StateLog log(rig.states);
    auto* handler = player.GetComponent<PlayerWinLoseHandler>();
    // Gameplay() is not called first: the handler announces Win from the state the rig starts in.
    handler->Win();
    handler->Win();
    EXPECT_EQ(log.states, (std::vector<State>{State::Win, State::Win}));
    EXPECT_EQ(player.GetComponent<Animator>()->GetInteger("WinDance"), 0);
}

TEST(WinLose, CutOfThePlayersRopeFailsAtOnce) {
    CharacterRig rig;
    auto& player = rig.Player();
    auto& enemy = rig.AddCharacter<Actions::Movement::EnemyMovement>({4, TestWorld::kGroundTop, 0}, 6);
    enemy.gameObject().AddComponent<EnemyWinLoseHandler>();
    rig.Frames(1);
    rig.Gameplay();
    StateLog log(rig.states);
    // No frame runs between raising the cut and reading the log, so a Fail that waited for the
    // next update would be missed.
    player.GetComponent<CharacterCollisionHandler>()->OnCut.Raise();
    EXPECT_EQ(log.states, std::vector<State>{State::Fail});
    EXPECT_TRUE(enemy.Activated) << "the opponents keep playing";
    // An opponent's cut or loss moves no state.
    enemy.GetComponent<CharacterCollisionHandler>()->OnCut.Raise();
    enemy.GetComponent<EnemyWinLoseHandler>()->Lose();
    // Still the single Fail from the player's cut, although Lose does deactivate the opponent.
    EXPECT_EQ(log.states.size(), 1u);
    EXPECT_FALSE(enemy.Activated);
}

TEST(WinLose, WithoutAModelTheCharacterStillStops) {
    CharacterRig rig;
    auto& enemy = rig.AddCharacter<Actions::Movement::EnemyMovement>({0, TestWorld::kGroundTop, 0}, 6,
                                                                     /*withAnimator=*/false);
    auto& handler = enemy.gameObject().AddComponent<EnemyWinLoseHandler>();
    rig.Gameplay();
    // With no Animator to receive the win parameters, the handler must get past that step and
    // still clear Activated.
    handler.Win();
    EXPECT_FALSE(enemy.Activated);
}

TEST(Registry, ContentCanNameTheCharacterAndPhysicsComponents) {
    for (const char* name : {"PlayerMovement", "EnemyMovement", "AnimationController", "PlayerWinLoseHandler",
                             "EnemyWinLoseHandler", "CharacterController", "BoxCollider", "SphereCollider",
                             "CapsuleCollider", "MeshCollider"})
        EXPECT_NE(rt::Registry::FindComponent(name), nullptr) << name;
}

/*
 * Builds a small running world and attaches the components a character needs, so that a test can
 * steer it and read back the result. A test creates the rig, adds characters, switches to gameplay
 * and then advances frames. The state handler and the joystick are shared by the characters, which
 * live in the same world as them.
 */
#pragma once
// A level in miniature for character tests: state handler, joystick, ground and characters with movement,
// animation and outcome components.

#include <memory>
#include <type_traits>

#include "common/TestWorld.h"
#include "game/characters/AnimationController.h"
#include "game/characters/EnemyMovement.h"
#include "game/characters/EnemyWinLoseHandler.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/PlayerWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/rope/EnemyCollisionHandler.h"
#include "game/rope/PlayerCollisionHandler.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Joystick.h"

namespace testkit {

/// An animator controller that only declares the game's parameters (one state, no transitions).
inline rt::AnimatorControllerPtr ParameterController() {
    auto c = std::make_shared<rt::AnimatorController>();
    using T = rt::AnimatorParameterType;
    c->parameters = {{"Speed", T::Float, 0},  {"IsInside", T::Bool, 0}, {"Cut", T::Trigger, 0},
                     {"Fall", T::Trigger, 0}, {"Win", T::Trigger, 0},   {"WinDance", T::Int, 5},
                     {"Lose", T::Trigger, 0}, {"LoseDance", T::Int, 5}};
    c->states = {{"Idle", "", 1, true}};
    return c;
}

// Members initialise in declaration order and are destroyed in reverse, so the world must stay
// first: the two references below are bound to components created through its engine.
struct CharacterRig {
    TestWorld w;
    Orvo::Core::StateHandler& states =
        w.engine.CreateObject("StateHandler").AddComponent<Orvo::Core::StateHandler>();
    rt::Joystick& joystick = w.engine.CreateObject("Joystick").AddComponent<rt::Joystick>();

    CharacterRig() { w.Ground(); }

    // Movement is added last, onto an object that already has its controller, animation and
    // collision components. With both speedMultiplier and the position factor at 1, a character
    // covers maxSpeed units per second, while 0.2 makes it turn gradually.
    template <class Movement>
    Movement& AddCharacter(rt::Vec3 feet, float maxSpeed, bool withAnimator = true) {
        rt::CharacterController& c = w.Character(feet);
        rt::GameObject& o = c.gameObject();
        if (withAnimator) o.AddComponent<rt::Animator>().SetController(ParameterController());
        o.AddComponent<Orvo::Actions::Animations::AnimationController>();
        // The match is exact: a class derived from PlayerMovement would get the enemy handler.
        if constexpr (std::is_same_v<Movement, Orvo::Actions::Movement::PlayerMovement>)
            o.AddComponent<Orvo::PlayerCollisionHandler>();
        else
            o.AddComponent<Orvo::EnemyCollisionHandler>();
        auto& m = o.AddComponent<Movement>();
        m.maxSpeed = maxSpeed;
        m.speedMultiplier = 1;
        m.transformInterpolater.vectorLerpCoefficient = 1;
        m.transformInterpolater.quaternionLerpCoefficient = 0.2f;
        return m;
    }
    // Unlike a bare AddCharacter call, this also attaches the outcome handler.
    Orvo::Actions::Movement::PlayerMovement& Player(float maxSpeed = 6,
                                                    rt::Vec3 feet = {0, TestWorld::kGroundTop, 0}) {
        auto& m = AddCharacter<Orvo::Actions::Movement::PlayerMovement>(feet, maxSpeed);
        m.gameObject().AddComponent<Orvo::PlayerWinLoseHandler>();
        return m;
    }
    void Gameplay() { states.SetState(Orvo::Core::State::Gameplay); }
    void Frames(int n) { w.Frames(n); }
};

} // namespace testkit

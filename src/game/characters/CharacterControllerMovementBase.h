#pragma once
// Turns a wanted direction into one frame of movement on the character's capsule controller, with the
// character's own gravity, turn smoothing, the "Speed" animation parameter and the Idle/Moving state.
// Nothing moves until the game state becomes Gameplay; Deactivate stops the character for good.

#include "game/characters/GravityHolder.h"
#include "game/characters/IMover.h"
#include "game/characters/MovementBase.h"
#include "game/characters/MovementState.h"
#include "game/characters/TransformInterpolator.h"
#include "game/core/State.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace rt {
class CharacterController;
class ContentReader;
} // namespace rt
namespace Orvo::Actions::Animations {
class AnimationController;
}

namespace Orvo::Actions::Movement {

class CharacterControllerMovementBase : public MovementBase, public IMover {
public:
    TransformInterpolator transformInterpolater;
    /// The first animation controller on this object or below, taken at creation.
    rt::Ref<Animations::AnimationController> animationController;
    MovementState movementState = MovementState::Idle;
    /// Raised with the new state before it is stored.
    rt::Event<MovementState> OnMovementStateChanged;
    /// Whether the character moves.
    bool Activated = false;

    rt::CharacterController* MovementComponent() const override { return movementComponent_.Get(); }
    /// Computes the wanted direction and calls MoveTo with it.
    virtual void CalculateMovement() = 0;
    /// One frame of movement in the direction of `data` at the character's speed.
    void MoveTo(rt::Vec3 data) override;
    /// Turns towards the horizontal part of `data`.
    virtual void Rotate(rt::Vec3 data) = 0;
    /// Stops the character for good and sets the integer "Speed" to 0.
    void Deactivate();

    const GravityHolder& gravityHolder() const { return _gravityHolder; }

    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    /// The turn both subclasses make: from the remembered rotation towards `data`, by the per-frame factor.
    void TurnTowards(rt::Vec3 data);
    void ChangeMovementState(MovementState state);

    GravityHolder _gravityHolder;

private:
    void OnStateChanged(Core::State state);

    rt::Ref<rt::CharacterController> movementComponent_;
};

/// Reads the tuned fields shared by the player's and the opponents' movement.
void ReadMovementFields(rt::ContentReader& r, CharacterControllerMovementBase& c);

} // namespace Orvo::Actions::Movement

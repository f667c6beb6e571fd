/*
 * Moves a character through its physics controller and reports its speed to the animations.
 * Nothing runs until the game enters the Gameplay state; from then on each Update calls
 * CalculateMovement and then sends the controller's squared speed. MoveTo carries out one frame's
 * step with gravity, picks the movement state and asks for a turn.
 */
#include "game/characters/CharacterControllerMovementBase.h"

#include "game/characters/AnimationController.h"
#include "game/core/StateHandler.h"
#include "platform/assets/ContentReader.h"
#include "platform/physics/CharacterController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace Orvo::Actions::Movement {

void CharacterControllerMovementBase::Awake() {
    animationController = GetComponentInChildren<Animations::AnimationController>();
    movementComponent_ = GetComponent<rt::CharacterController>();
    // Gives the first turn the placed rotation to blend from.
    transformInterpolater.oldQuaternion = transform().rotation();
    if (auto* handler = Core::StateHandler::Instance())
        handler->OnStateChanged.Subscribe(this, &CharacterControllerMovementBase::OnStateChanged);
}

void CharacterControllerMovementBase::Start() {
    ChangeMovementState(MovementState::Idle);
}

void CharacterControllerMovementBase::OnStateChanged(Core::State state) {
    // Other states leave the flag as it is, so leaving Gameplay does not stop the character;
    // Deactivate does.
    if (state == Core::State::Gameplay) Activated = true;
}

void CharacterControllerMovementBase::Update() {
    if (!Activated) return;
    CalculateMovement();
    if (auto* controller = movementComponent_.Get())
        if (auto* anim = animationController.Get())
            anim->SetAnimation("Speed", controller->velocity().SqrMagnitude());
}

void CharacterControllerMovementBase::MoveTo(rt::Vec3 data) {
    rt::CharacterController* controller = movementComponent_.Get();
    if (!controller) return;
    const float dt = rt::Time::deltaTime();
    // Only the direction of the input counts, since its length is dropped here.
    rt::Vec3 dir = data.Normalized();
    rt::Vec3 step = dir * maxSpeed * speedMultiplier * dt;
    rt::Vec3 h = step * rt::Clamp01(transformInterpolater.vectorLerpCoefficient);
    // The vertical speed as it was before this frame's gravity update.
    controller->Move(h + rt::Vec3::Up() * _gravityHolder.gravityCoefficient * dt);

    float v2 = controller->velocity().SqrMagnitude();
    if (auto* anim = animationController.Get()) anim->SetAnimation("Speed", v2);
    // The threshold is on squared speed, so moving starts at about 0.32 units per second.
    ChangeMovementState(v2 > 0.1f ? MovementState::Moving : MovementState::Idle);
    // A step of almost no length gives no direction to face, so the character keeps its heading.
    if (h.SqrMagnitude() >= 1e-10f) Rotate(step);

    float& g = _gravityHolder.gravityCoefficient;
    if (controller->isGrounded())
        g = rt::Lerp(g, 0.0f, rt::Clamp01(dt * 10.0f));
    else
        g += dt * GravityHolder::Gravity;
}

void CharacterControllerMovementBase::TurnTowards(rt::Vec3 data) {
    // Height is left out so that the character turns without tilting.
    rt::Quat look = rt::Quat::LookRotation({data.x, 0, data.z}, rt::Vec3::Up());
    rt::Quat turned = rt::Quat::Lerp(transformInterpolater.oldQuaternion, look,
                                     rt::Clamp01(transformInterpolater.quaternionLerpCoefficient));
    // The next turn starts from the rotation before this one.
    transformInterpolater.oldQuaternion = transform().rotation();
    transform().SetRotation(turned);
}

void CharacterControllerMovementBase::ChangeMovementState(MovementState state) {
    // Subscribers run before the field changes, so they can still read the old state there;
    // repeating the current state raises nothing.
    if (state != movementState) OnMovementStateChanged.Raise(state);
    movementState = state;
}

void CharacterControllerMovementBase::Deactivate() {
    if (auto* anim = animationController.Get()) anim->SetAnimation("Speed", 0);
    Activated = false;
}

void ReadMovementFields(rt::ContentReader& r, CharacterControllerMovementBase& c) {
    r.Field("maxSpeed", c.maxSpeed);
    r.Field("speedMultiplier", c.speedMultiplier);
    r.Record("transformInterpolater", [&c](rt::ContentReader& t) {
        t.Field("vectorLerpCoefficient", c.transformInterpolater.vectorLerpCoefficient);
        t.Field("quaternionLerpCoefficient", c.transformInterpolater.quaternionLerpCoefficient);
    });
}

} // namespace Orvo::Actions::Movement

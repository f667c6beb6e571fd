/*
 * Passes gameplay values on to an animator found among the object's children, with the argument's
 * type choosing the bool, trigger, float or integer call. The reference is fetched afresh on every
 * call, so a model swapped in through SetAnimator takes effect from the next one.
 */
#include "game/characters/AnimationController.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo::Actions::Animations {

void AnimationController::Awake() {
    // Overwrites the reference, so an animator set before this runs is replaced by the search's
    // result.
    animator = GetComponentInChildren<rt::Animator>();
}

void AnimationController::SetAnimator(rt::Animator* value) {
    animator = value;
}

void AnimationController::SetAnimation(const std::string& animationName, bool value) {
    if (auto* a = animator.Get()) a->SetBool(animationName, value);
}

void AnimationController::SetAnimation(const std::string& animationName) {
    if (auto* a = animator.Get()) a->SetTrigger(animationName);
}

void AnimationController::SetAnimation(const std::string& animationName, float value) {
    if (auto* a = animator.Get()) a->SetFloat(animationName, value);
}

void AnimationController::SetAnimation(const std::string& animationName, int value) {
    if (auto* a = animator.Get()) a->SetInteger(animationName, value);
}

RT_REGISTER_COMPONENT_PLAIN(AnimationController);

} // namespace Orvo::Actions::Animations

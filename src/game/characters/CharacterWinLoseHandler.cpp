/*
 * Plays the end-of-level animation on a character, then stops its movement for good. Both
 * references are looked up once at creation and each is tested before use, so a character lacking
 * one part still gets the other half of its outcome.
 */
#include "game/characters/CharacterWinLoseHandler.h"

#include "game/characters/AnimationController.h"
#include "game/characters/CharacterControllerMovementBase.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void CharacterWinLoseHandler::Awake() {
    animationController = GetComponentInChildren<Actions::Animations::AnimationController>();
    movementBase = GetComponent<Actions::Movement::CharacterControllerMovementBase>();
}

void CharacterWinLoseHandler::Win() {
    if (auto* a = animationController.Get()) {
        a->SetAnimation("Win");
        a->SetAnimation("WinDance", 0);
    }
    if (auto* m = movementBase.Get()) m->Deactivate();
}

void CharacterWinLoseHandler::Lose() {
    if (auto* a = animationController.Get()) {
        a->SetAnimation("Lose");
        a->SetAnimation("LoseDance", 0);
    }
    if (auto* m = movementBase.Get()) m->Deactivate();
}

} // namespace Orvo

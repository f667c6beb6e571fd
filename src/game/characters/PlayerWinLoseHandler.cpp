#include "game/characters/PlayerWinLoseHandler.h"

#include "game/core/StateHandler.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

namespace {
void SetState(Core::State s) {
    if (auto* handler = Core::StateHandler::Instance()) handler->SetState(s);
}
} // namespace

void PlayerWinLoseHandler::Awake() {
    CharacterWinLoseHandler::Awake();
    // Subscribed at creation, before the race manager (before its first frame): a cut sets Fail first.
    if (auto* collision = GetComponent<CharacterCollisionHandler>())
        collision->OnCut.Subscribe(this, &PlayerWinLoseHandler::OnCut);
}

void PlayerWinLoseHandler::OnCut() {
    SetState(Core::State::Fail);
}

void PlayerWinLoseHandler::Win() {
    CharacterWinLoseHandler::Win();
    SetState(Core::State::Win);
}

void PlayerWinLoseHandler::Lose() {
    CharacterWinLoseHandler::Lose();
    SetState(Core::State::Fail);
}

RT_REGISTER_COMPONENT_PLAIN(PlayerWinLoseHandler);

} // namespace Orvo

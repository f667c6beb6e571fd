/*
 * Listens to the state handler while enabled and, on each state change, hides both panels before
 * showing at most one. OnEnable itself touches no panel; only OnStateChanged does. A panel
 * reference that is not set is skipped, so a scene may provide just one of the two.
 */
#include "game/hud/UIPanelSwitcher.h"

#include "game/core/StateHandler.h"
#include "game/hud/UILevelStart.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

using Core::State;
using Core::StateHandler;

void UIPanelSwitcher::OnEnable() {
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Subscribe(this, &UIPanelSwitcher::OnStateChanged);
}

void UIPanelSwitcher::OnDisable() {
    // Skipped when the handler is already gone (scene teardown).
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Unsubscribe(this, &UIPanelSwitcher::OnStateChanged);
}

void UIPanelSwitcher::DisablePanels() {
    if (levelStart) levelStart->gameObject().SetActive(false);
    if (levelWinFail) levelWinFail->gameObject().SetActive(false);
}

void UIPanelSwitcher::OnStateChanged(State state) {
    // Hiding both first lets a state without a branch below, such as Gameplay, end with no panel
    // up.
    DisablePanels();
    if (state == State::Win || state == State::Fail) {
        if (levelWinFail) levelWinFail->gameObject().SetActive(true);
    } else if (state == State::Start) {
        if (levelStart) levelStart->gameObject().SetActive(true);
    }
}

RT_REGISTER_COMPONENT(UIPanelSwitcher, [](rt::ContentReader& r, UIPanelSwitcher& c) {
    r.Reference("levelStart", c.levelStart);
    r.Reference("levelWinFail", c.levelWinFail);
});

} // namespace Orvo

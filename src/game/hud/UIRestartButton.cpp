/*
 * Applies the button's flags to the stored values, then restarts the game. The writes come before
 * the restart so that the new run reads them. The flags are checked independently of each other.
 */
#include "game/hud/UIRestartButton.h"

#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StateHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

using Save::SaveSystem;

void UIRestartButton::Restart() {
    if (saveLevel) SaveSystem::SetLevel(SaveSystem::Level() + 1);
    if (isEndButton) {
        Core::StateHandler* handler = Core::StateHandler::Instance();
        // After a Fail, or without a state handler, this branch leaves the counter alone, so the
        // same level is played again.
        if (handler && handler->GetCurrentState() == Core::State::Win)
            SaveSystem::SetLevel(SaveSystem::Level() + 1);
    }
    if (isToggleAI) SaveSystem::SetAIToggle(SaveSystem::AIToggle() + 1);
    Core::GameManager::Restart();
}

RT_REGISTER_COMPONENT(UIRestartButton, [](rt::ContentReader& r, UIRestartButton& c) {
    r.Field("saveLevel", c.saveLevel);
    r.Field("isEndButton", c.isEndButton);
    r.Field("isToggleAI", c.isToggleAI);
});

RT_REGISTER_UI_ACTION("UIRestartButton.Restart", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<UIRestartButton>()) c->Restart();
});

} // namespace Orvo

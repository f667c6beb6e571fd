/*
 * Picks the label's result message from the game state each time the object is enabled.
 */
#include "game/hud/UILevelFinishText.h"

#include "game/core/StateHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace Orvo {

using Core::State;

void UILevelFinishText::Awake() {
    tmpText = GetComponent<rt::Text>();
}

void UILevelFinishText::OnEnable() {
    Core::StateHandler* handler = Core::StateHandler::Instance();
    // With no handler or label the text is left alone, as it is in states other than Fail and Win.
    if (!handler || !tmpText) return;
    State s = handler->GetCurrentState();
    if (s == State::Fail)
        tmpText->SetText("LEVEL\nFAILED!");
    else if (s == State::Win)
        tmpText->SetText("LEVEL\nCOMPLETED!");
}

RT_REGISTER_COMPONENT_PLAIN(UILevelFinishText);

} // namespace Orvo

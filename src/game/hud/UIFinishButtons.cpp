/*
 * Arranges the two finish controls from the game state each time the panel is enabled.
 */
#include "game/hud/UIFinishButtons.h"

#include "game/core/StateHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Orvo {

void UIFinishButtons::Awake() {
    // Saved before OnEnable can move the control, so a win after a fail can put it back.
    if (rt::RectTransform* retry = retryButton.Get()) retryPosition_ = retry->anchoredPosition;
}

void UIFinishButtons::OnEnable() {
    Core::StateHandler* handler = Core::StateHandler::Instance();
    // A missing handler counts as not won, which hides the next-level control.
    const bool won = handler && handler->GetCurrentState() == Core::State::Win;
    rt::RectTransform* next = nextButton.Get();
    if (next) next->gameObject().SetActive(won);
    if (rt::RectTransform* retry = retryButton.Get()) {
        retry->gameObject().SetActive(true);
        // Without a next control there is no place to take over, so the saved position stays.
        retry->anchoredPosition = won || !next ? retryPosition_ : next->anchoredPosition;
    }
}

RT_REGISTER_COMPONENT(UIFinishButtons, [](rt::ContentReader& r, UIFinishButtons& c) {
    r.Reference("nextButton", c.nextButton);
    r.Reference("retryButton", c.retryButton);
});

} // namespace Orvo

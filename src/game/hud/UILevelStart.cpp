/*
 * Closes the start panel by acting on four parts that content links to it, either directly or
 * through the registered UI action.
 */
#include "game/hud/UILevelStart.h"

#include "game/hud/UIAnimatedTextPopUp.h"
#include "game/hud/UIFadeOut.h"
#include "game/hud/UiFade.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

// Each part is checked on its own, so a panel lacking one still closes the others.
void UILevelStart::Disable() {
    if (startButton) startButton->gameObject().SetActive(false);
    // The overlay's own tuned values, not its FadeOut method.
    if (panelFadeOut && panelFadeOut->image)
        FadeImage(*panelFadeOut->image, panelFadeOut->fadeOutAlpha, panelFadeOut->fadeOutDuration);
    // PopIn also stops a punch still running on the text, so the shrink is not overwritten.
    if (textPopUp) textPopUp->PopIn();
    if (levelText) levelText->gameObject().SetActive(false);
}

RT_REGISTER_COMPONENT(UILevelStart, [](rt::ContentReader& r, UILevelStart& c) {
    r.Reference("panelFadeOut", c.panelFadeOut);
    r.Reference("textPopUp", c.textPopUp);
    r.Reference("levelText", c.levelText);
    r.Reference("startButton", c.startButton);
});

RT_REGISTER_UI_ACTION("UILevelStart.Disable", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<UILevelStart>()) c->Disable();
});

} // namespace Orvo

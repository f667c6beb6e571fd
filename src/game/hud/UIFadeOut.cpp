/*
 * Fades the object's image to a configured alpha, but only when asked through FadeOut or its UI
 * action, not on enable.
 */
#include "game/hud/UIFadeOut.h"

#include "game/hud/UiFade.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

void UIFadeOut::Awake() {
    image = GetComponent<rt::Image>();
}

void UIFadeOut::FadeOut() {
    // The image comes from Awake; if the object has none, the request is dropped.
    if (image) FadeImage(*image, fadeOutAlpha, fadeOutDuration);
}

RT_REGISTER_COMPONENT(UIFadeOut, [](rt::ContentReader& r, UIFadeOut& c) {
    r.Field("fadeOutAlpha", c.fadeOutAlpha);
    r.Field("fadeOutDuration", c.fadeOutDuration);
});

RT_REGISTER_UI_ACTION("UIFadeOut.FadeOut", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<UIFadeOut>()) c->FadeOut();
});

} // namespace Orvo

/*
 * Fades the object's image to a configured alpha over a configured time, on enable or through the
 * registered UI action.
 */
#include "game/hud/UIFadeIn.h"

#include "game/hud/UiFade.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

void UIFadeIn::Awake() {
    image = GetComponent<rt::Image>();
}

void UIFadeIn::FadeIn() {
    // Does nothing without an image; Awake must have run first to find it.
    if (image) FadeImage(*image, fadeInAlpha, fadeInDuration);
}

RT_REGISTER_COMPONENT(UIFadeIn, [](rt::ContentReader& r, UIFadeIn& c) {
    r.Field("fadeInAlpha", c.fadeInAlpha);
    r.Field("fadeInDuration", c.fadeInDuration);
});

RT_REGISTER_UI_ACTION("UIFadeIn.FadeIn", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<UIFadeIn>()) c->FadeIn();
});

} // namespace Orvo

/*
 * Tints the banner once per opening from the game state, then lets Update ease its fill toward
 * full. The colours and speed come from content, and the image from Awake; without an image
 * neither step does anything.
 */
#include "game/hud/UILevelFinishBanner.h"

#include "game/core/StateHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Orvo {

using Core::State;

void UILevelFinishBanner::Awake() {
    bannerImage = GetComponent<rt::Image>();
}

void UILevelFinishBanner::OnEnable() {
    Core::StateHandler* handler = Core::StateHandler::Instance();
    if (!handler || !bannerImage) return;
    // In a state other than Fail or Win the image keeps its present colour.
    State s = handler->GetCurrentState();
    if (s == State::Fail) {
        bannerImage->color = failColor;
        // The vertical offset doubles on every opening in the Fail state.
        if (auto* rect = GetComponent<rt::RectTransform>()) rect->anchoredPosition.y *= 2;
    } else if (s == State::Win) {
        bannerImage->color = winColor;
    }
}

void UILevelFinishBanner::Update() {
    if (!bannerImage) return;
    // Each frame closes part of the remaining gap: at speed 5 and 0.02 s per frame, a tenth, so 0
    // goes to 0.1 and then 0.19.
    bannerImage->fillAmount =
        rt::Lerp(bannerImage->fillAmount, 1.0f, rt::Time::deltaTime() * bannerFillSpeed);
}

RT_REGISTER_COMPONENT(UILevelFinishBanner, [](rt::ContentReader& r, UILevelFinishBanner& c) {
    r.Field("bannerFillSpeed", c.bannerFillSpeed);
    r.Field("winColor", c.winColor);
    r.Field("failColor", c.failColor);
});

} // namespace Orvo

/*
 * Animates the scale of a label: PopUp punches it on every enable or by UI action, PopIn shrinks
 * it to zero. Both need the label that Awake finds, and both first stop the punch held in the
 * shared handle.
 */
#include "game/hud/UIAnimatedTextPopUp.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

void UIAnimatedTextPopUp::Awake() {
    tmpText = GetComponent<rt::Text>();
    startScale = transform().localScale() * popUpStrength;
}

void UIAnimatedTextPopUp::PopUp() {
    if (!tmpText) return;
    // Without this, a second request during a punch would leave two tweens writing the same scale.
    punch_.Kill();
    punch_ = rt::Tween::PunchScale(tmpText->transform(), startScale, popUpDuration, 5, 1);
}

void UIAnimatedTextPopUp::PopIn() {
    if (!tmpText) return;
    // A pop-up still springing would write its scale over the shrink.
    punch_.Kill();
    rt::Tween::Scale(tmpText->transform(), rt::Vec3{0, 0, 0}, popUpDuration * 0.25f);
}

RT_REGISTER_COMPONENT(UIAnimatedTextPopUp, [](rt::ContentReader& r, UIAnimatedTextPopUp& c) {
    r.Field("popUpDuration", c.popUpDuration);
    r.Field("popUpStrength", c.popUpStrength);
});

RT_REGISTER_UI_ACTION("UIAnimatedTextPopUp.PopUp", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<UIAnimatedTextPopUp>()) c->PopUp();
});

} // namespace Orvo

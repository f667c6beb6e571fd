#include "game/hud/UIOpponentsLabel.h"

#include "game/core/SaveSystem.h"
#include "platform/assets/Registry.h"
#include "platform/ui/Text.h"

namespace Orvo {

void UIOpponentsLabel::Awake() {
    tmpText = GetComponent<rt::Text>();
}

void UIOpponentsLabel::OnEnable() {
    // The stored switch at 1 removes the opponents when the level loads.
    if (rt::Text* text = tmpText.Get()) text->SetText(Save::SaveSystem::AIToggle() == 1 ? offText : onText);
}

RT_REGISTER_COMPONENT(UIOpponentsLabel, [](rt::ContentReader& r, UIOpponentsLabel& c) {
    r.Field("onText", c.onText);
    r.Field("offText", c.offText);
});

} // namespace Orvo

#include "game/hud/UILevelText.h"

#include <string>

#include "game/core/SaveSystem.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace Orvo {

void UILevelText::Awake() {
    tmpText = GetComponent<rt::Text>();
}

void UILevelText::OnEnable() {
    // The stored counter starts at 0; players count from 1.
    if (tmpText) tmpText->SetText("LEVEL " + std::to_string(Save::SaveSystem::Level() + 1));
}

RT_REGISTER_COMPONENT_PLAIN(UILevelText);

} // namespace Orvo

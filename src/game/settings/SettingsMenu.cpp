/*
 * Drives the settings panel from UI actions bound by name. A toggle writes through PlayerSettings
 * and then redraws the labels from the stored values, so the texts show what was stored. A change
 * of opponents is also remembered here until Close, which decides whether the level restarts. The
 * panel and the texts are optional: a missing one is skipped.
 */
#include "game/settings/SettingsMenu.h"

#include "game/core/GameManager.h"
#include "game/core/StateHandler.h"
#include "game/settings/PlayerSettings.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

std::string SettingsMenu::Label(const char* name, bool on) {
    return std::string(name) + (on ? ": ON" : ": OFF");
}

void SettingsMenu::Awake() {
    PlayerSettings::Apply();
    Refresh();
}

void SettingsMenu::Open() {
    // The switches may have been changed elsewhere since the last refresh, so the labels are
    // redrawn before the panel appears.
    Refresh();
    if (panel) panel->gameObject().SetActive(true);
}

void SettingsMenu::Close() {
    if (panel) panel->gameObject().SetActive(false);
    if (!opponentsChanged_) return;
    // Cleared whatever the state, so a change made during play does not restart the level when the
    // menu is closed again later.
    opponentsChanged_ = false;
    auto* state = Core::StateHandler::Instance();
    if (state && state->GetCurrentState() == Core::State::Start) Core::GameManager::Restart();
}

bool SettingsMenu::IsOpen() const {
    return panel && panel->gameObject().activeSelf();
}

void SettingsMenu::ToggleSound() {
    PlayerSettings::SetSound(!PlayerSettings::Sound());
    Refresh();
}

void SettingsMenu::ToggleHaptics() {
    PlayerSettings::SetHaptics(!PlayerSettings::Haptics());
    Refresh();
}

void SettingsMenu::ToggleOpponents() {
    PlayerSettings::ToggleOpponents();
    // Tracks whether the number of presses is odd: one press gives true, a second gives false, and
    // Close then restarts nothing.
    opponentsChanged_ = !opponentsChanged_;
    Refresh();
}

void SettingsMenu::Refresh() {
    if (soundText) soundText->SetText(Label("SOUND", PlayerSettings::Sound()));
    if (hapticsText) hapticsText->SetText(Label("HAPTICS", PlayerSettings::Haptics()));
    if (opponentsText) opponentsText->SetText(Label("OPPONENTS", PlayerSettings::Opponents()));
}

RT_REGISTER_COMPONENT(SettingsMenu, [](rt::ContentReader& r, SettingsMenu& c) {
    r.Reference("panel", c.panel);
    r.Reference("soundText", c.soundText);
    r.Reference("hapticsText", c.hapticsText);
    r.Reference("opponentsText", c.opponentsText);
});

namespace {
// The method is a template argument, so each instance is a plain function with nothing captured. A
// target without a SettingsMenu is left alone.
template <void (SettingsMenu::*Method)()> void Bind(rt::GameObject& target) {
    if (auto* menu = target.GetComponent<SettingsMenu>()) (menu->*Method)();
}
} // namespace

RT_REGISTER_UI_ACTION("SettingsMenu.Open", Bind<&SettingsMenu::Open>);
RT_REGISTER_UI_ACTION("SettingsMenu.Close", Bind<&SettingsMenu::Close>);
RT_REGISTER_UI_ACTION("SettingsMenu.ToggleSound", Bind<&SettingsMenu::ToggleSound>);
RT_REGISTER_UI_ACTION("SettingsMenu.ToggleHaptics", Bind<&SettingsMenu::ToggleHaptics>);
RT_REGISTER_UI_ACTION("SettingsMenu.ToggleOpponents", Bind<&SettingsMenu::ToggleOpponents>);

} // namespace Orvo

/*
 * Reads and writes the player's switches in the stored settings and holds no copy of them. A sound
 * or haptics change is stored first; Apply then reads both back and passes them to the services.
 * The opponents switch goes through the save system and involves no Apply.
 */
#include "game/settings/PlayerSettings.h"

#include "game/core/SaveSystem.h"
#include "platform/audio/Audio.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace Orvo {

namespace {
rt::SettingsStore& Store() {
    return rt::Engine::Current().Get<rt::Services>().settings();
}
} // namespace

bool PlayerSettings::Sound() {
    return Store().GetInt(soundKey, 1) != 0;
}

void PlayerSettings::SetSound(bool on) {
    Store().SetInt(soundKey, on ? 1 : 0);
    Apply();
}

bool PlayerSettings::Haptics() {
    return Store().GetInt(hapticsKey, 1) != 0;
}

void PlayerSettings::SetHaptics(bool on) {
    Store().SetInt(hapticsKey, on ? 1 : 0);
    Apply();
}

bool PlayerSettings::Opponents() {
    // A stored 1 removes the opponents; other values leave them playing.
    return Save::SaveSystem::AIToggle() != 1;
}

void PlayerSettings::ToggleOpponents() {
    Save::SaveSystem::SetAIToggle(Save::SaveSystem::AIToggle() + 1);
}

void PlayerSettings::Apply() {
    rt::Engine& engine = rt::Engine::Current();
    engine.Get<rt::Audio>().SetMuted(!Sound());
    engine.Get<rt::Services>().haptics().SetEnabled(Haptics());
}

} // namespace Orvo

/*
 * Reads and writes two integer settings in the engine's store, limiting them in both directions so
 * that a damaged entry still reads as a usable value.
 */
#include "game/core/SaveSystem.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace Orvo::Save {

namespace {
rt::SettingsStore& Store() {
    return rt::Engine::Current().Get<rt::Services>().settings();
}
} // namespace

int SaveSystem::Level() {
    return std::clamp(Store().GetInt(levelSave, 0), -maxLevel, maxLevel);
}
void SaveSystem::SetLevel(int value) {
    Store().SetInt(levelSave, std::clamp(value, -maxLevel, maxLevel));
}
int SaveSystem::AIToggle() {
    int value = Store().GetInt(aiAvailable, 0);
    return value >= -1 && value <= 1 ? value : 0;
}
void SaveSystem::SetAIToggle(int value) {
    // The remainder keeps its sign: 2 stores 0, 3 stores 1 and -3 stores -1, all accepted by the
    // getter.
    Store().SetInt(aiAvailable, value % 2);
}

} // namespace Orvo::Save

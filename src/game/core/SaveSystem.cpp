#include "game/core/SaveSystem.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace Orvo::Save {

namespace {
rt::SettingsStore& Store() {
    return rt::Engine::Current().Get<rt::Services>().settings();
}
} // namespace

int SaveSystem::Level() {
    return Store().GetInt(levelSave, 0);
}
void SaveSystem::SetLevel(int value) {
    Store().SetInt(levelSave, value);
}
int SaveSystem::AIToggle() {
    return Store().GetInt(aiAvailable, 0);
}
void SaveSystem::SetAIToggle(int value) {
    Store().SetInt(aiAvailable, value % 2);
}

} // namespace Orvo::Save

/*
 * Opens the level scene picked by the saved counter when it wakes in scene 0, and stays alive
 * across later loads. Woken in another scene, it leaves that scene open.
 */
#include "game/core/LevelLoader.h"

#include "game/core/SaveSystem.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Core {

int LevelLoader::ActiveSceneBuildIndex() {
    return rt::Engine::Current().activeScene();
}

void LevelLoader::LoadLevel(int index) {
    rt::Engine& engine = rt::Engine::Current();
    ++engine.application.garbageCollections;
    engine.LoadScene(index);
}

int LevelLoader::SceneForLevel(int level) {
    // A non-negative remainder: a damaged negative counter must still open a level scene.
    int m = level % 3;
    if (m < 0) m += 3;
    // Scene 0 is skipped: counter 5 leaves remainder 2 and opens scene 3, and counter -1 becomes 2
    // and opens scene 3 too.
    return m + 1;
}

void LevelLoader::Awake() {
    if (!Register(*this)) return;
    rt::Engine::Current().DontDestroyOnLoad(gameObject());
    if (ActiveSceneBuildIndex() == 0) LoadLevel(SceneForLevel(Save::SaveSystem::Level()));
}

RT_REGISTER_COMPONENT_PLAIN(LevelLoader);

} // namespace Orvo::Core

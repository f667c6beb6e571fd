#pragma once
// Lives in the loader scene for the whole run and opens the level scene chosen by the stored level counter.

#include "game/core/SingleInstance.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Engine;
}

namespace Orvo::Core {

class LevelLoader : public rt::Component, public SingleInstance<LevelLoader, DestroyDuplicateAndStop> {
public:
    /// Build index of the active scene.
    static int ActiveSceneBuildIndex();
    /// Requests a full garbage collection, then loads scene `index` in place of all loaded scenes.
    static void LoadLevel(int index);
    static int GetCurrentScene() { return ActiveSceneBuildIndex(); }
    /// Level scene (1–3) for a stored level counter.
    static int SceneForLevel(int level);

    void Awake() override;
};

} // namespace Orvo::Core

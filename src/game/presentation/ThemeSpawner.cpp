/*
 * Chooses a theme from the saved level, instantiates it and replaces its placed posts with
 * separate copies. SpawnTheme either goes straight to InstantiateAsset or subscribes it until the
 * load completes. OnThemeSpawned is raised last, after the copies have been given to the posts
 * manager.
 */
#include "game/presentation/ThemeSpawner.h"

#include "game/core/SaveSystem.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrappersManager.h"
#include "game/presentation/AssetRequester.h"
#include "game/presentation/ThemeMain.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

int ThemeSpawner::ThemeIndex(int level, int count) {
    if (count <= 0) return -1;
    // Themes repeat as levels rise: with three themes, level 7 gives 1. A negative level leaves a
    // negative remainder, so -1 becomes -1 + 3 = 2.
    int i = level % count;
    return i < 0 ? i + count : i;
}

void ThemeSpawner::SpawnTheme() {
    int index = ThemeIndex(Save::SaveSystem::Level(), int(themes.size()));
    if (index < 0) return; // no themes: the level plays on the plain field
    selectedTheme = themes[size_t(index)];
    AssetRequester* requester = AssetRequester::Instance();
    if (!requester || !selectedTheme) return;
    AssetRequestResult result = requester->LoadAsset(selectedTheme->assetReference, true);
    if (result.assetRequestResultType == AssetRequestResultType::IsLoaded)
        InstantiateAsset(selectedTheme->assetReference.id, result.loadedAsset);
    else
        requester->OnAssetLoadedCompleted.Subscribe(this, &ThemeSpawner::InstantiateAsset);
}

void ThemeSpawner::InstantiateAsset(std::string id, rt::TemplatePtr tpl) {
    // Completions of other loads arrive here too; only the selected theme's id passes.
    if (!selectedTheme || id != selectedTheme->assetReference.id || !tpl) return;
    if (AssetRequester* requester = AssetRequester::Instance())
        requester->OnAssetLoadedCompleted.Unsubscribe(this, &ThemeSpawner::InstantiateAsset);
    rt::Engine& engine = rt::Engine::Current();
    rt::GameObject& root = rt::Content::Instantiate(tpl);
    ThemeMain* theme = root.GetComponent<ThemeMain>();
    // A template without ThemeMain at its root stays in the scene, but no posts are converted and
    // no event is raised.
    if (!theme) return;
    auto* manager = Entity::Managers::WrappersManager::Instance();
    for (const auto& placed : theme->wrappers) {
        if (!placed) continue;
        rt::GameObject& copy = engine.Instantiate(placed->gameObject());
        rt::Vec3 p = copy.transform().position();
        // Posts stand on the ground plane whatever height they were placed at; x and z are kept.
        copy.transform().SetPosition({p.x, 0, p.z});
        float s = copy.transform().localScale().y;
        // Only the height scale survives: a post scaled (2, 1.5, 2) becomes (1, 1.5, 1).
        copy.transform().SetLocalScale({1, s, 1});
        if (manager)
            if (auto* post = copy.GetComponent<RopeWrapperBase>()) manager->OnNewWrapperInstance(post);
        // The copy takes the placed post's place, so the source goes to avoid two posts on one
        // spot.
        engine.Destroy(placed->gameObject());
    }
    OnThemeSpawned.Raise(theme);
}

RT_REGISTER_COMPONENT(ThemeSpawner,
                      [](rt::ContentReader& r, ThemeSpawner& c) { r.Assets("themes", c.themes); });

} // namespace Orvo

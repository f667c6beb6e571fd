#pragma once
// Picks the level's theme by the stored level, loads it, and turns its posts into live posts.

#include <memory>
#include <string>
#include <vector>

#include "game/presentation/ThemeProperties.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Orvo {

class ThemeMain;

class ThemeSpawner : public rt::Component {
public:
    std::vector<std::shared_ptr<ThemeProperties>> themes;
    std::shared_ptr<ThemeProperties> selectedTheme;
    rt::Event<ThemeMain*> OnThemeSpawned;

    /// Theme index for a stored level and a number of themes (non-negative).
    static int ThemeIndex(int level, int count);
    void SpawnTheme();
    void InstantiateAsset(std::string id, rt::TemplatePtr tpl);

    void Start() override { SpawnTheme(); }
};

} // namespace Orvo

// Colours, on-demand model loading and themes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/Frames.h"
#include "common/GameParts.h"
#include "game/core/SaveSystem.h"
#include "game/posts/PostFixtures.h"
#include "game/presentation/AssetRequester.h"
#include "game/presentation/CharacterColorChanger.h"
#include "game/presentation/CharacterColorHandler.h"
#include "game/presentation/ColorHolder.h"
#include "game/presentation/ModelConfigs.h"
#include "game/presentation/ModelLoader.h"
#include "game/presentation/ThemeSpawner.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Content.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

using testkit::Frames;

using namespace Orvo;
using Entity::Character::States::CharacterColorHandler;

namespace {

/// An engine on a scratch content folder holding a two-part model template.
struct World {
    // The folder carries the name of the running test, so tests running side by side do not delete
    // each other's templates.
    std::filesystem::path root;
    rt::Engine engine{11};
    World() {
        root = std::filesystem::temp_directory_path() /
               ("lassoland-presentation-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, so that only the templates written
        // below can be found.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates" / "models");
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before anything loads it. Two parts with a renderer each let a test see whether a
        // colour reaches more than the first.
        std::ofstream(root / "templates" / "models" / "figure.json") << R"({"name": "Figure", "children": [
                   {"name": "Body", "components": [{"type": "MeshRenderer"}]},
                   {"name": "Head", "components": [{"type": "MeshRenderer"}]}]})";
        std::ofstream(root / "templates" / "theme.json") << R"({"name": "Theme"})";
        engine.Get<rt::ContentStore>().SetRoot(root.string());
        // Settings kept in memory stop one test's stored values from reaching another.
        engine.Get<rt::Services>().SetSettings(rt::MakeMemorySettings());
        engine.CreateObject("Assets").AddComponent<AssetRequester>();
    }
    ~World() { std::filesystem::remove_all(root); }
    // The id is the path below the templates folder without its extension: "models/figure" stands
    // for templates/models/figure.json. Each call makes a new asset object, so a test keeps one
    // and shares it.
    static std::shared_ptr<Entity::CharacterModelAsset> ModelAsset(const std::string& id) {
        auto m = std::make_shared<Entity::CharacterModelAsset>();
        m->model.id = id;
        return m;
    }
};

} // namespace

TEST(ColorHolder, EachCharacterTakesTheNextDistinctColourOneFrameLater) {
    World w;
    auto& holder = w.engine.CreateObject("Colors").AddComponent<Entity::Managers::ColorHolder>();
    std::vector<AtlasHolderPtr> colours;
    for (int i = 0; i < 5; ++i)
        colours.push_back(testkit::MakeAtlas("c" + std::to_string(i)));
    // The colours are read at creation, as a scene sets them before it wakes the holder.
    w.engine.Destroy(holder.gameObject());
    // Inside a build the list can be filled before the holder wakes and reads it. The holder made
    // above woke with an empty list, which is why it is replaced.
    w.engine.BeginBuild();
    w.engine.CreateObject("Colors").AddComponent<Entity::Managers::ColorHolder>().atlases = colours;
    std::vector<CharacterColorHandler*> handlers;
    for (int i = 0; i < 3; ++i)
        handlers.push_back(
            &w.engine.CreateObject("C" + std::to_string(i)).AddComponent<CharacterColorHandler>());
    w.engine.EndBuild();
    std::vector<AtlasHolderPtr> announced;
    // Subscribed before the first frame, so an event that came too early would be recorded and
    // fail the empty check below.
    for (auto* h : handlers)
        h->OnAtlasChoosed.Subscribe(nullptr, [&](AtlasHolderPtr a) { announced.push_back(a); });

    Frames(w.engine, 1);
    EXPECT_TRUE(announced.empty()) << "the colour event comes one frame after the first";
    Frames(w.engine, 1);
    ASSERT_EQ(announced.size(), 3u);
    // The handlers follow the holder's shuffled order, not the order of the list given to it, so
    // the comparison uses Atlases(). With five colours for three characters none has to repeat.
    const auto& shuffled = Entity::Managers::ColorHolder::Atlases();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(handlers[size_t(i)]->atlas, shuffled[size_t(i)]);
    EXPECT_EQ(std::set<AtlasHolderPtr>(announced.begin(), announced.end()).size(), 3u);
}

TEST(ModelLoader, TenRequestsStartOneLoadAndEveryHolderGetsTheModel) {
    World w;
    auto asset = World::ModelAsset("models/figure");
    std::vector<int> received(10, 0);
    for (int i = 0; i < 10; ++i) {
        auto& loader =
            w.engine.CreateObject("Holder" + std::to_string(i)).AddComponent<Utility::ModelLoader>();
        // A loader takes only assets from its own list. The last part of the test leaves the list
        // empty and expects the request to be dropped.
        loader.modelAssets = {asset};
        loader.OnModelLoaded.Subscribe(
            nullptr, [&received, i](rt::GameObject* m) { received[size_t(i)] += m != nullptr; });
        // All ten requests are made before a frame runs, so nine of them meet a load still in
        // progress and have to share it.
        loader.SelectModel(asset);
    }
    EXPECT_EQ(w.engine.Get<rt::AssetStore>().LoadsStarted(), 1);
    Frames(w.engine, 3);
    // Each entry counts events with a non-null model, so exactly 1 rules out both a missed and a
    // repeated delivery.
    EXPECT_EQ(received, std::vector<int>(10, 1));
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(w.engine.FindByPath("/Holder" + std::to_string(i) + "/Figure"), nullptr) << i;
    // A model asset the holder does not accept loads nothing.
    auto& picky = w.engine.CreateObject("Picky").AddComponent<Utility::ModelLoader>();
    picky.SelectModel(asset);
    EXPECT_TRUE(picky.currentAsset.id.empty());
}

// The colour can arrive before there is a renderer to paint, or after the model is in place. The
// changer has to remember it in the first case and paint the existing parts in the second.
TEST(CharacterColorChanger, ColourAndModelInEitherOrderEndWithTheColourOnEveryPart) {
    for (bool modelFirst : {true, false}) {
        World w;
        auto asset = World::ModelAsset("models/figure");
        AtlasHolderPtr red = testkit::MakeAtlas("red");
        rt::GameObject& character = w.engine.CreateObject("Character");
        auto& colour = character.AddComponent<CharacterColorHandler>();
        colour.SetEnabled(false); // the test raises the colour event itself, in the order it wants
        rt::GameObject& holder = w.engine.CreateObject("Model", &character.transform());
        // Built together under the character, so the changer starts with its loader beside it and
        // the colour handler above it, before either event is raised.
        w.engine.BeginBuild();
        auto& loader = holder.AddComponent<Utility::ModelLoader>();
        loader.modelAssets = {asset};
        holder.AddComponent<CharacterColorChanger>();
        w.engine.EndBuild();
        if (modelFirst) {
            loader.SelectModel(asset);
            Frames(w.engine, 3);
            colour.OnAtlasChoosed.Raise(red);
        } else {
            colour.OnAtlasChoosed.Raise(red);
            loader.SelectModel(asset);
            Frames(w.engine, 3);
        }
        // Body and Head have renderers of their own; checking both catches a changer that paints
        // just the first it finds.
        for (const char* part : {"/Character/Model/Figure/Body", "/Character/Model/Figure/Head"}) {
            auto* r = w.engine.FindByPath(part)->GetComponent<rt::MeshRenderer>();
            EXPECT_EQ(r->sharedMaterial(), red->atlasMaterial)
                << part << (modelFirst ? " model first" : " colour first");
        }
    }
}

// The second argument marks an asset to be given up by ReleaseUnwanted. The theme is marked and
// the model is not, so after the release the model answers IsLoaded while the theme has to be
// loaded again.
TEST(AssetRequester, ARestartReleasesTheFlaggedThemeAndReusesTheModel) {
    World w;
    AssetRequester* requester = AssetRequester::Instance();
    ASSERT_NE(requester, nullptr);
    EXPECT_EQ(requester->LoadAsset({"theme"}, true).assetRequestResultType,
              AssetRequestResultType::LoadStarted);
    EXPECT_EQ(requester->LoadAsset({"models/figure"}, false).assetRequestResultType,
              AssetRequestResultType::LoadStarted);
    EXPECT_EQ(requester->LoadAsset({"models/figure"}, false).assetRequestResultType,
              AssetRequestResultType::IsLoading);
    Frames(w.engine, 3);
    auto& store = w.engine.Get<rt::AssetStore>();
    // Three requests but two loads: the repeated request for the model joined the one in progress.
    EXPECT_EQ(store.LoadsStarted(), 2);
    requester->ReleaseUnwanted();
    EXPECT_EQ(store.Releases(), 1);
    EXPECT_EQ(requester->LoadAsset({"models/figure"}, false).assetRequestResultType,
              AssetRequestResultType::IsLoaded);
    EXPECT_EQ(requester->LoadAsset({"theme"}, true).assetRequestResultType,
              AssetRequestResultType::LoadStarted);
    requester->ReleaseUnwanted(); // a record still without a load handle releases nothing
    EXPECT_EQ(store.Releases(), 1);
}

// The level wraps round the number of themes: 7 with 3 themes gives 1. A negative level wraps too,
// so -1 gives 2 where a plain C++ remainder would give -1. With no themes the result is -1, with
// no division by zero.
TEST(ThemeSpawner, TheStoredLevelChoosesTheTheme) {
    EXPECT_EQ(ThemeSpawner::ThemeIndex(7, 3), 1);
    EXPECT_EQ(ThemeSpawner::ThemeIndex(0, 3), 0);
    EXPECT_EQ(ThemeSpawner::ThemeIndex(-1, 3), 2);
    EXPECT_EQ(ThemeSpawner::ThemeIndex(4, 0), -1) << "no themes: nothing to choose";
}

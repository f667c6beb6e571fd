// The rope's tuned fields as content writes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/TestWorld.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/assets/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"

namespace {

/// Builds a template holding one rope handler with `fields` and returns its layer mask.
int MaskFrom(const std::string& fields) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("lassoland_rope_" + std::to_string(::getpid()));
    fs::create_directories(root / "templates");
    // The fields are pasted as they are into the component's JSON object, so the caller passes
    // complete members such as "layerMask": 64.
    std::ofstream(root / "templates" / "rope.json")
        << R"({"name": "C", "components": [{"type": "CharacterLineHandler", )" << fields << "}]}";
    rt::Engine engine;
    // Layer names come from the real physics settings, while the template comes from the scratch
    // folder.
    engine.Get<rt::PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
    engine.Get<rt::ContentStore>().SetRoot(root.string());
    int mask = -1;
    try {
        rt::GameObject& o = rt::Content::Instantiate(engine.Get<rt::ContentStore>().LoadTemplate("rope"));
        mask = o.GetComponent<Orvo::CharacterLineHandler>()->layerMask;
    } catch (const rt::ContentError&) {
        // Refused content gives -2, a value none of the expected masks has. Catching it here also
        // lets the folder be removed below.
        mask = -2;
    }
    fs::remove_all(root);
    return mask;
}

TEST(RopeContent, LayerMaskIsAnIntegerOrAListOfLayerNames) {
    EXPECT_EQ(MaskFrom(R"("layerMask": 64)"), 64);
    // Names are joined bit by bit: layers 6 and 11 give 64 + 2048 = 2112. One unknown name refuses
    // the whole list, and so does a bare string.
    EXPECT_EQ(MaskFrom(R"("layerMask": ["wrapper", "Ground"])"), (1 << 6) | (1 << 11));
    EXPECT_EQ(MaskFrom(R"("minCollisionDistance": 0.5)"), 1 << 6); // the default: posts
    EXPECT_EQ(MaskFrom(R"("layerMask": ["wrapper", "nowhere"])"), -2);
    EXPECT_EQ(MaskFrom(R"("layerMask": "wrapper")"), -2);
}

} // namespace

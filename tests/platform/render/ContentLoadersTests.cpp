// The content loaders of the render and UI components, through a scene in a temporary content folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Content.h"
#include "platform/assets/RenderComponents.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelView.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

namespace rt {
namespace {

// Counts runs of the action registered below. It is shared by the whole process, so a test resets
// it before pressing a button.
int g_disabled = 0;
// Scene JSON refers to the action by this string in a button's onClick list, so the two spellings
// must stay the same.
RT_REGISTER_UI_ACTION("LoaderTest.Count", [](GameObject&) { ++g_disabled; });

// A scratch content root on disk that lives as long as the object. The constructor supplies an
// index, an empty first scene, one model and one texture; the test must write scenes/b.json itself
// before calling Build.
struct Folder {
    std::filesystem::path root;
    Folder() {
        // The running test's name keeps the tests of this file in separate folders. Two Folder
        // objects alive in the same test would share one path and delete each other's files.
        root = std::filesystem::temp_directory_path() /
               ("lassoland-render-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left behind; copy_file below reports an
        // error if its destination already exists.
        std::filesystem::remove_all(root);
        // The order matters: Build asks for index 1, which is b.json, while a.json only fills
        // index 0.
        Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        Write("scenes/a.json", R"({"objects": []})");
        // copy_file does not create missing directories, so each target directory is made first.
        std::filesystem::create_directories(root / "models");
        std::filesystem::copy_file(std::string(LASSOLAND_CONTENT_DIR) + "/models/post.gltf",
                                   root / "models/post.gltf");
        std::filesystem::create_directories(root / "textures");
        std::filesystem::copy_file(std::string(LASSOLAND_CONTENT_DIR) + "/textures/atlas_neutral.png",
                                   root / "textures/atlas_neutral.png");
    }
    ~Folder() { std::filesystem::remove_all(root); }
    // Creates the parent directories as needed, so a test can write to a new subfolder such as
    // materials without preparing it. An existing file is replaced.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Turns a ContentError into its text and success into an empty string, so callers can compare
    // or search one value. Other exception types pass through and fail the test. The root has to
    // be set before the scene is built, since the scene files are found under it.
    std::string Build(Engine& e) {
        e.Get<ContentStore>().SetRoot(root.string());
        try {
            e.Get<ContentStore>().BuildScene(1);
        } catch (const ContentError& err) {
            return err.what();
        }
        return "";
    }
};

TEST(RenderContentLoaders, SceneFieldsReachTheComponents) {
    Folder f;
    // The file name without its extension is the id: both Post and Rope below ask for the material
    // "rope". It must exist before Build runs.
    f.Write("materials/rope.json", R"({"color": "#ff000080", "transparent": true})");
    f.Write("scenes/b.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": "#102030"}]},
      {"name": "Sun", "components": [{"type": "Light", "intensity": 0.8, "shadows": false}]},
      {"name": "Ground", "components": [
         {"type": "MeshFilter", "mesh": {"primitive": "box", "size": [40, 1, 40]}},
         {"type": "MeshRenderer", "material": {"color": "#80ff80"}, "shadowCasting": false}]},
      {"name": "Post", "components": [
         {"type": "MeshFilter", "mesh": {"model": "models/post.gltf"}},
         {"type": "MeshRenderer", "materials": [{"material": "rope"}]}]},
      {"name": "Post2", "components": [{"type": "MeshFilter", "mesh": {"model": "models/post.gltf"}}]},
      {"name": "Tree", "components": [{"type": "ModelView", "model": "models/post.gltf", "shadowCasting": false}]},
      {"name": "Rope", "components": [{"type": "LineRenderer", "material": {"material": "rope"}, "startWidth": 0.3,
                                       "positions": [[0, 0, 0], [1, 0, 0]]}]},
      {"name": "Halo", "components": [{"type": "SpriteRenderer", "size": [4, 4], "facing": "Billboard"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "matchWidthOrHeight": 0.7}],
       "children": [
         {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]}]},
         {"name": "Start", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [500, 150]},
            {"type": "Image", "color": "#ff8800", "imageType": "Filled", "fillAmount": 0.25},
            {"type": "Text", "text": "PLAY", "fontSize": 80, "alignment": "Top"},
            {"type": "Button", "onClick": [{"target": {"object": "/Canvas/Panel"}, "action": "LoaderTest.Count"}]}]}
       ]}
    ]})");
    Engine e;
    // Stops here on failure and prints the loader's message; the lines below dereference lookups
    // that would be null without the scene.
    ASSERT_EQ(f.Build(e), "");
    EXPECT_EQ(Camera::main()->fieldOfView, 50);
    EXPECT_FALSE(e.FindObjectOfType<Light>()->shadows);
    auto* ground = e.FindByPath("/Ground")->GetComponent<MeshRenderer>();
    ASSERT_NE(ground->drawnMesh(), nullptr);
    // The JSON size is the full extent of the box along each axis, not half of it.
    EXPECT_EQ(ground->drawnMesh()->GetBounds().Size(), Vec3(40, 1, 40));
    EXPECT_FALSE(ground->shadowCasting);
    auto* post = e.FindByPath("/Post")->GetComponent<MeshRenderer>();
    // Compares pointers, not contents. Post2 has no renderer, so its mesh is read from the filter
    // instead.
    EXPECT_EQ(post->drawnMesh(), e.FindByPath("/Post2")->GetComponent<MeshFilter>()->sharedMesh.get())
        << "one model, one shared mesh";
    EXPECT_TRUE(post->sharedMaterial()->transparent);
    // Pointer equality again, across two routes: Post names the material in a "materials" list,
    // Rope in a single "material" field.
    EXPECT_EQ(post->sharedMaterial(), e.FindByPath("/Rope")->GetComponent<LineRenderer>()->sharedMaterial())
        << "a material id is loaded once";
    auto* tree = e.FindByPath("/Tree")->GetComponent<ModelView>();
    ASSERT_NE(tree->instance(), nullptr);
    // The flag is set on the ModelView in the JSON but checked on the renderer of the object it
    // created, so it has to be passed on.
    EXPECT_FALSE(tree->instance()->GetComponent<MeshRenderer>()->shadowCasting);
    EXPECT_EQ(e.FindByPath("/Rope")->GetComponent<LineRenderer>()->positionCount(), 2);
    EXPECT_EQ(e.FindByPath("/Halo")->GetComponent<SpriteRenderer>()->facing, SpriteFacing::Billboard);
    EXPECT_FLOAT_EQ(e.FindByPath("/Canvas")->GetComponent<CanvasScaler>()->matchWidthOrHeight, 0.7f);
    GameObject* start = e.FindByPath("/Canvas/Start");
    EXPECT_EQ(start->GetComponent<RectTransform>()->anchoredPosition, Vec2(0, -300));
    EXPECT_EQ(start->GetComponent<Image>()->type, ImageType::Filled);
    EXPECT_EQ(start->GetComponent<Text>()->alignment, TextAlignment::Top);
    // Reset right before the press, so that a count of 1 means exactly one run caused by it.
    g_disabled = 0;
    EXPECT_TRUE(start->GetComponent<Button>()->Press());
    EXPECT_EQ(g_disabled, 1) << "the bound action ran";
}

TEST(RenderContentLoaders, BadFieldsAreContentErrors) {
    // One component's JSON and a fragment its error must contain.
    struct Case {
        const char* component;
        const char* expected;
    };
    // The first two rows separate a path that leaves the content folder from one that stays inside
    // but names no file. The third gives a size without saying which primitive it belongs to.
    const Case cases[] = {
        {R"({"type": "MeshFilter", "mesh": {"model": "../outside.gltf"}})",
         "not a file under the content folder"},
        {R"({"type": "MeshFilter", "mesh": {"model": "models/none.gltf"}})", "not found"},
        {R"({"type": "MeshFilter", "mesh": {"size": [1, 1, 1]}})", "needs a \"model\" or a \"primitive\""},
        {R"({"type": "MeshFilter", "mesh": {"model": "models/post.gltf", "name": "Nope"}})", "no mesh named"},
        {R"({"type": "Button", "onClick": [{"action": "No.Such"}]})", "unknown button action"},
        {R"({"type": "Camera", "fieldOfView": 0})", "fieldOfView"},
    };
    for (const Case& c : cases) {
        // Built anew for each case. The engine is declared later and so destroyed first, before
        // the folder is deleted; both are gone when the next round reuses the same path.
        Folder f;
        // Wraps the component in a scene with one object. The closing text ends, in order, the
        // component list, the object, the object list and the document.
        f.Write("scenes/b.json",
                std::string(R"({"objects": [{"name": "O", "components": [)") + c.component + "]}]}");
        Engine e;
        std::string err = f.Build(e);
        // If the bad field were accepted, err would be empty and the search would find nothing, so
        // a missing error fails here too.
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.component << " → " << err;
        // The message must also name the scene file, so that an author can tell where the bad
        // field is.
        EXPECT_NE(err.find("b.json"), std::string::npos) << err;
    }
}

} // namespace
} // namespace rt

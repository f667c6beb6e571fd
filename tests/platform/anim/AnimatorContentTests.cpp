/*
 * Writes small model templates into a scratch content folder, instantiates them through
 * ContentStore, and checks how an Animator entry's "controller" id turns into a loaded controller.
 * The fixture copies character.json and sets the store's root before any test body runs, and a
 * test writes its template before asking the store to load it. Two tests cover ids that resolve,
 * and the last one covers ids that must fail with an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

/// A scratch content folder holding one model template and the game's character controller.
struct AnimatorContentTest : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests in one process share the path, which works because the destructor removes the folder
    // after each of them.
    fs::path root = fs::temp_directory_path() / ("lassoland_anim_" + std::to_string(::getpid()));
    Engine engine;
    // Declared after engine because the reference is taken from it during member initialisation.
    ContentStore& store = engine.Get<ContentStore>();

    AnimatorContentTest() {
        fs::create_directories(root / "templates");
        fs::create_directories(root / "animators");
        fs::copy_file(fs::path(LASSOLAND_CONTENT_DIR) / "animators/character.json",
                      root / "animators/character.json");
        store.SetRoot(root.string());
    }
    ~AnimatorContentTest() override { fs::remove_all(root); }
    void Template(const std::string& id, const std::string& controller) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete when LoadTemplate reads it.
        std::ofstream(root / "templates" / (id + ".json"))
            << R"({"name": "Model", "components": [{"type": "Animator", "controller": ")" << controller
            << "\"}]}";
    }
};

TEST_F(AnimatorContentTest, TemplateAnimatorGetsItsController) {
    Template("model", "character");
    GameObject& a = Content::Instantiate(store.LoadTemplate("model"));
    GameObject& b = Content::Instantiate(store.LoadTemplate("model"));
    Animator* animator = a.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_TRUE(animator->HasParameter("WinDance"));
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    EXPECT_EQ(b.GetComponent<Animator>()->controller(), animator->controller()); // read once, shared
}

TEST_F(AnimatorContentTest, OverrideGivesAnExistingAnimatorItsController) {
    // As a model template does for the animator its glTF model brings (with the model's clips on it).
    std::ofstream(root / "templates/model_override.json") << R"({"name": "Model", "components": [
        {"type": "Animator"}, {"type": "Animator", "override": true, "controller": "character"}]})";
    GameObject& o = Content::Instantiate(store.LoadTemplate("model_override"));
    // The override entry changes the animator already there; a count of 2 would mean it was added
    // as another component.
    ASSERT_EQ(o.GetComponents<Animator>().size(), 1u);
    EXPECT_TRUE(o.GetComponent<Animator>()->HasParameter("Speed"));
}

TEST_F(AnimatorContentTest, BadControllerIdsAreContentErrors) {
    struct Case {
        const char* tpl;
        const char* id;
        const char* message;
    } cases[] = {{"outside", "../../etc/passwd", "is not a name under animators/"},
                 {"missing", "missing", "animators/missing.json: file not found"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Template(c.tpl, c.id);
        try {
            Content::Instantiate(store.LoadTemplate(c.tpl));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // An author needs three things from the message: the template file, the field in it,
            // and the reason.
            EXPECT_NE(what.find(std::string(c.tpl) + ".json"), std::string::npos) << what;
            EXPECT_NE(what.find("controller"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

} // namespace

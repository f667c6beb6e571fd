/*
 * Test-loads a whole content folder and collects the failures as text instead of stopping at the
 * first. Configuration, animators and materials load through this store, while each template and
 * scene is built in a scratch engine of its own, so trial objects stay out of this store's engine.
 * Scenes come from the index, the rest from walking folders.
 */
#include <algorithm>
#include <filesystem>

#include "platform/anim/AnimatorController.h"
#include "platform/assets/Content.h"

namespace rt {

std::vector<std::string> ContentStore::CheckAll() {
    std::vector<std::string> errors;
    namespace fs = std::filesystem;
    auto each = [&](const std::string& folder, auto&& fn) {
        fs::path dir = fs::path(root_) / folder;
        if (!fs::exists(dir)) return;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        // Directory iteration has no fixed order; sorting keeps the error list the same from run
        // to run.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::string id = fs::relative(f, dir).replace_extension("").generic_string();
            try {
                fn(id);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        }
    };
    each("config", [&](const std::string& id) { LoadAsset(id); });
    each("animators",
         [&](const std::string& id) { LoadAnimatorController(root_ + "/animators/" + id + ".json"); });
    each("materials", [&](const std::string& id) { LoadMaterial(id); });
    each("templates", [&](const std::string& id) {
        // Content::Instantiate looks up Engine::Current(), so the scratch engine has to be the
        // current one here.
        Engine scratch;
        ContentStore& s = scratch.Get<ContentStore>();
        s.SetRoot(root_);
        Content::Instantiate(s.LoadTemplate(id));
    });
    int count = 0;
    try {
        // If the index fails, count stays 0 and the scene loop is skipped, leaving that one error.
        count = SceneCount();
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    for (int i = 0; i < count; ++i) {
        try {
            Engine scratch;
            ContentStore& s = scratch.Get<ContentStore>();
            s.SetRoot(root_);
            s.BuildScene(i);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }
    return errors;
}

} // namespace rt

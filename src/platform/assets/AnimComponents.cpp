// Content loaders of the animation components.
//
//   {"type": "Animator", "controller": "character"}   // content/animators/character.json

#include <filesystem>
#include <map>
#include <stdexcept>

#include "platform/anim/Animator.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"

namespace rt {

namespace {

/// Controllers read so far, by file: every character shares one.
struct AnimatorControllers final : Subsystem {
    explicit AnimatorControllers(Engine&) {}
    std::map<std::string, AnimatorControllerPtr> byFile;
};

/// A controller id is a relative name under animators/; nothing may point outside it.
bool SafeId(const std::string& id) {
    if (id.empty() || id[0] == '/' || id.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(id))
        if (part == "..") return false;
    return true;
}

void LoadAnimator(ContentReader& r, Animator& a) {
    std::string id;
    r.Field("controller", id);
    if (!r.Has("controller")) return;
    if (!SafeId(id)) r.Fail("controller '" + id + "' is not a name under animators/");
    Engine& engine = r.Owner() ? r.Owner()->engine() : Engine::Current();
    std::string file = engine.Get<ContentStore>().Root() + "/animators/" + id + ".json";
    auto& cache = engine.Get<AnimatorControllers>().byFile;
    auto it = cache.find(file);
    if (it == cache.end()) {
        try {
            it = cache.emplace(file, LoadAnimatorController(file)).first;
        } catch (const std::runtime_error& e) {
            r.Fail("controller '" + id + "': " + e.what()); // then the controller file and the path in it
        }
    }
    a.SetController(it->second);
}

} // namespace

RT_REGISTER_COMPONENT(Animator, LoadAnimator);

} // namespace rt

/*
 * Chooses the content folder and loads its physics.json into the engine's PhysicsWorld. A
 * non-empty environment variable wins and is returned without a check that the folder exists.
 */
#include "platform/app/ContentLocation.h"

#include <cstdlib>
#include <filesystem>

#include "platform/assets/Content.h"
#include "platform/physics/PhysicsWorld.h"

namespace rt {

namespace fs = std::filesystem;

std::string FindContentFolder() {
    if (const char* env = std::getenv("LASSOLAND_CONTENT"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    return "/content";
#else
    // With an error code, a link that cannot be read leads on to the next candidate instead of
    // throwing.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside)) return beside.string();
    }
#ifdef LASSOLAND_SOURCE_CONTENT
    if (fs::is_directory(LASSOLAND_SOURCE_CONTENT)) return LASSOLAND_SOURCE_CONTENT;
#endif
    return "content";
#endif
}

void LoadPlatformSettings(Engine& engine, const std::string& contentRoot) {
    std::string physics = contentRoot + "/physics.json";
    // Required like any other content file: without it the game would play with other layers and rules.
    if (!fs::is_regular_file(physics)) throw ContentError(physics, "", "file not found");
    try {
        engine.Get<PhysicsWorld>().LoadSettings(physics);
    } catch (const std::exception& e) {
        std::string what = e.what();
        // ContentError gets the path as its own argument, so a leading "<path>: " is cut from the
        // message; the 2 covers the colon and space.
        if (what.rfind(physics + ": ", 0) == 0) what = what.substr(physics.size() + 2);
        throw ContentError(physics, "", what);
    }
}

} // namespace rt

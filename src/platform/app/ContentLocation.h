#pragma once
// Where the program finds its content, and the platform settings read from content.

#include <string>

namespace rt {

class Engine;

/// $LASSOLAND_CONTENT, else content/ beside the program, else the source tree's content/ (development
/// builds).
std::string FindContentFolder();
/// Layer names and the physics settings (content/physics.json); throws ContentError.
void LoadPlatformSettings(Engine& engine, const std::string& contentRoot);

} // namespace rt

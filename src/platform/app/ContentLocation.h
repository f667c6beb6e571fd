#pragma once
// Where the program finds its content and stored settings, and the platform settings read from content.

#include <string>

namespace rt {

class Engine;

/// $LASSOLAND_CONTENT, else content/ beside the program, else the source tree's content/ (development
/// builds).
std::string FindContentFolder();
/// $XDG_CONFIG_HOME/lassoland/settings.json, else ~/.config/lassoland/settings.json.
std::string DefaultSettingsPath();
/// Layer names and the physics settings (content/physics.json); throws ContentError.
void LoadPlatformSettings(Engine& engine, const std::string& contentRoot);

} // namespace rt

/*
 * Keeps a settings store in place at all times, and prints debug lines behind a switch taken from
 * the environment.
 */
#include "platform/services/Services.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/services/DebugLog.h"

namespace rt {

Services::Services(Engine& engine) : settings_(MakeMemorySettings()), social_(engine) {}

void Services::SetSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = store ? std::move(store) : MakeMemorySettings();
}

bool ServicesDebugLogging() {
    // Evaluated on the first call only; later changes to the variable have no effect.
    static const bool on = [] {
        const char* v = std::getenv("LASSOLAND_DEBUG");
        return v && *v && std::string_view(v) != "0";
    }();
    return on;
}

void ServicesDebugLine(const char* text) {
    if (ServicesDebugLogging()) std::fprintf(stderr, "lassoland: %s\n", text);
}

} // namespace rt

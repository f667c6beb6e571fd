#include "platform/services/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {
// JavaScript below: the formatter would break its operators.
// clang-format off
// Browsers without the Vibration API (desktop Safari, iOS) simply do not vibrate.
EM_JS(void, lassoland_vibrate, (int ms), {
    try {
        if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});
// clang-format on
} // namespace
#endif

#include "platform/services/DebugLog.h"

namespace rt {

void Haptics::LightImpact() {
    if (!enabled_) return;
    ++count_;
#ifdef __EMSCRIPTEN__
    lassoland_vibrate(10);
#endif
    ServicesDebugLine("haptics: light impact");
}

} // namespace rt

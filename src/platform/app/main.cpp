// The lassoland program: the desktop game, the web page's entry, or the headless simulator.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/Session.h"
#if __has_include("platform/app/DesktopLoop.h")
#include "platform/app/DesktopLoop.h"
// Set only when the desktop header can be found; main then compiles either the window call or the
// message that there is no window.
#define LASSOLAND_HAS_DESKTOP 1
#endif
#ifdef __EMSCRIPTEN__
#include "platform/app/WebLoop.h"
#endif

#ifndef __EMSCRIPTEN__
namespace {

// Runs the session without a window. A failed start, a failure during the run and a failed finish
// each print their reason and give 2, while a full run gives 0.
int RunHeadless(const rt::AppOptions& options) {
    rt::Session session(options);
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    // The step is fixed, not measured, so 600 steps cover 10 simulated seconds however fast the
    // machine is.
    while (session.Step(1.0f / 60.0f)) {
    }
    // Step also ends the loop on failure, so this is checked before Finish and a failed run is not
    // finished.
    if (!session.failed().empty()) {
        std::fprintf(stderr, "lassoland: %s\n", session.failed().c_str());
        return 2;
    }
    if (!session.Finish(error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

// One of the two variables is enough; one that is set but empty counts as missing.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

} // namespace
#endif

int main(int argc, char** argv) {
    rt::AppOptions options;
    std::string error;
    if (!rt::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(rt::UsageText(), stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    return rt::RunWeb(options);
#else
    // Tested before the display, so the simulator also runs on machines without one.
    if (options.headless) return RunHeadless(options);
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "lassoland: no display found; run the simulator with --headless (for example "
                     "'lassoland --headless --frames 600 --report r.json'), or the window under xvfb-run\n");
        return 2;
    }
#ifdef LASSOLAND_HAS_DESKTOP
    return rt::RunDesktop(options);
#else
    std::fprintf(stderr, "lassoland: this build has no window; use --headless\n");
    return 2;
#endif
#endif
}

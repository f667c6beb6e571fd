#pragma once
// The web page's program: a Session driven by the browser's frame loop (Emscripten builds only).

#include "platform/app/AppOptions.h"

namespace rt {

/// Starts the session and hands its frames to the browser; returns at once, the page keeps running it.
/// Returns 2 (with the reason on the console and the page) when the session cannot start.
int RunWeb(const AppOptions& options);

} // namespace rt

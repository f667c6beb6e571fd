#pragma once
// The desktop program's window and main loop: a GLFW window with an OpenGL ES 3.0 context through EGL, the
// renderer hooked into the frame, mouse, keyboard and gamepad input, frame pacing, screenshots and the
// debug overlay (F3).

#include "platform/app/AppOptions.h"

namespace rt {

/// Runs the game in a window until it is closed (or, with --screenshot, renders --frames frames of exactly
/// 1/60 s, writes the PNG and returns). Returns the exit status. With LASSOLAND_RENDER_TEST=1 in the
/// environment it runs RunRenderTest instead.
int RunDesktop(const AppOptions& options);

/// Renders a scene made in code (300 posts, 4 characters, a rope, UI) for --frames frames (default 300) and
/// prints the median and slowest render time; writes --screenshot when given. For checking the renderer
/// without content; with --content DIR the posts and characters use that folder's models.
int RunRenderTest(const AppOptions& options);

} // namespace rt

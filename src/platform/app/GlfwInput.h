#pragma once
// Keyboard and gamepad as a joystick direction, read from GLFW by the desktop window and the web page alike.

#include "platform/runtime/Math.h"

struct GLFWwindow;

namespace rt {

/// WASD or the arrow keys held in `window`, as a direction of length 0 or 1.
Vec2 KeyboardStick(GLFWwindow* window);
/// The first gamepad's left stick, zero inside the dead zone and at most length 1. On the desktop every
/// joystick with a gamepad mapping is asked, in order; the browser's GLFW has joysticks, not the mapping, so
/// there it is the first joystick's first two axes.
Vec2 GamepadStick();

} // namespace rt

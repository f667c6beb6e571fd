/*
 * Reads the current key and stick state on request and turns it into a direction with y up. GLFW
 * updates key state while it processes events, so the caller has to poll events between reads.
 */
#include "platform/app/GlfwInput.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace rt {

namespace {
/// Gamepad sticks rest a little off centre.
constexpr float kGamepadDeadZone = 0.2f;

// Past the dead zone the value is not rescaled, so the length jumps from 0 to 0.2; a corner
// reading such as (1, 1) is cut to length 1.
Vec2 WithDeadZone(Vec2 g) {
    float m = g.Magnitude();
    if (m < kGamepadDeadZone) return {};
    return m > 1 ? g / m : g;
}
} // namespace

Vec2 KeyboardStick(GLFWwindow* window) {
    auto key = [&](int a, int b) {
        return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
    };
    // Opposite keys cancel to 0. W with D gives (1, 1), scaled below to about (0.71, 0.71).
    Vec2 k{float(key(GLFW_KEY_D, GLFW_KEY_RIGHT)) - float(key(GLFW_KEY_A, GLFW_KEY_LEFT)),
           float(key(GLFW_KEY_W, GLFW_KEY_UP)) - float(key(GLFW_KEY_S, GLFW_KEY_DOWN))};
    float m = k.Magnitude();
    return m > 0 ? k / m : k;
}

Vec2 GamepadStick() {
#ifdef __EMSCRIPTEN__
    if (!glfwJoystickPresent(GLFW_JOYSTICK_1)) return {};
    int count = 0;
    const float* axes = glfwGetJoystickAxes(GLFW_JOYSTICK_1, &count);
    if (!axes || count < 2) return {};
    // GLFW's stick y grows downwards, hence the sign change.
    return WithDeadZone({axes[0], -axes[1]});
#else
    GLFWgamepadstate state;
    // The first pad that answers decides, even with its stick at rest.
    for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j)
        if (glfwJoystickIsGamepad(j) && glfwGetGamepadState(j, &state))
            return WithDeadZone(
                {state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]});
    return {};
#endif
}

} // namespace rt

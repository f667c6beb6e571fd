// The web page's program: one Session, stepped from the browser's animation frames. The canvas is the window;
// its size follows the page (the page's glue resizes it), touches come from the page's touch events (the
// browser's GLFW has none), mouse, keys and gamepads from GLFW.
#ifdef __EMSCRIPTEN__

#include "platform/app/WebLoop.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <memory>
#include <string>

#include "platform/app/Session.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Math.h"

namespace rt {

namespace {

constexpr const char* kCanvas = "#canvas";
/// A drag of this fraction of the screen's shorter side is a full joystick deflection.
constexpr float kDragRadius = 0.15f;
/// Gamepad sticks rest a little off centre.
constexpr float kGamepadDeadZone = 0.2f;

void ShowError(const std::string& text) {
    std::fprintf(stderr, "lassoland: %s\n", text.c_str());
    EM_ASM(
        {
            if (Module.showError) Module.showError(UTF8ToString($0));
        },
        text.c_str());
}

/// One pointer (a finger or the mouse) dragging a floating joystick: the base is where it went down.
struct Drag {
    bool active = false;
    long touchId = -1;                        ///< -1 for the mouse
    float baseX = 0, baseY = 0, x = 0, y = 0; ///< canvas pixels, y down
};

class WebApp {
public:
    explicit WebApp(const AppOptions& options) : session_(options) {}

    bool Start() {
        if (!glfwInit()) return Fail("GLFW could not start");
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        window_ = glfwCreateWindow(540, 960, "Lassoland", nullptr, nullptr);
        if (!window_) return Fail("this browser has no WebGL 2");
        glfwMakeContextCurrent(window_);

        emscripten_set_touchstart_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebApp::OnTouch);

        UpdateScreen();
        std::string error;
        try {
            if (!session_.Start(error)) return Fail(error);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        last_ = emscripten_get_now();
        return true;
    }

    void Frame() {
        const double now = emscripten_get_now();
        const float dt = float((now - last_) / 1000.0);
        last_ = now;

        UpdateScreen();
        glfwPollEvents();
        session_.SetLiveStick(Stick());

        glViewport(0, 0, canvasWidth_, canvasHeight_);
        glClearColor(0.11f, 0.17f, 0.23f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bool go_on = false;
        try {
            go_on = session_.Step(dt);
        } catch (const std::exception& e) {
            ShowError(std::string("the game stopped: ") + e.what());
        }
        if (!go_on) emscripten_cancel_main_loop();
    }

private:
    bool Fail(const std::string& reason) {
        ShowError(reason);
        return false;
    }

    void UpdateScreen() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        canvasWidth_ = w;
        canvasHeight_ = h;
        Screen& screen = session_.engine().Get<Screen>();
        if (w > 0 && h > 0) {
            screen.width = w;
            screen.height = h;
        }
        if (cssW > 0) screen.pixelRatio = float(w / cssW);
    }

    /// Canvas pixels per CSS pixel, for touch positions (which the browser gives in CSS pixels).
    float CssToCanvas() const {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        return cssW > 0 ? float(canvasWidth_ / cssW) : 1.0f;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& app = *static_cast<WebApp*>(user);
        const float scale = app.CssToCanvas();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const float x = float(t.targetX) * scale, y = float(t.targetY) * scale;
            Drag& d = app.drag_;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (!d.active) d = Drag{true, t.identifier, x, y, x, y};
            } else if (d.active && d.touchId == t.identifier) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    d.x = x;
                    d.y = y;
                } else {
                    d.active = false;
                }
            }
        }
        return EM_TRUE; // no page scrolling, no mouse events made up from touches
    }

    void UpdateMouseDrag() {
        if (drag_.active && drag_.touchId >= 0) return; // a finger has it
        double mx = 0, my = 0;
        glfwGetCursorPos(window_, &mx, &my);
        const bool down = glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
        if (down && !drag_.active)
            drag_ = Drag{true, -1, float(mx), float(my), float(mx), float(my)};
        else if (down) {
            drag_.x = float(mx);
            drag_.y = float(my);
        } else if (drag_.active) {
            drag_.active = false;
        }
    }

    /// The joystick deflection: a drag wins, then the keys, then the first gamepad's left stick.
    Vec2 Stick() {
        UpdateMouseDrag();
        if (drag_.active) {
            const float radius = kDragRadius * float(std::min(canvasWidth_, canvasHeight_));
            if (radius <= 0) return {};
            Vec2 v{(drag_.x - drag_.baseX) / radius, (drag_.baseY - drag_.y) / radius};
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            return len > 1.0f ? Vec2{v.x / len, v.y / len} : v;
        }
        auto key = [&](int a, int b) {
            return glfwGetKey(window_, a) == GLFW_PRESS || glfwGetKey(window_, b) == GLFW_PRESS;
        };
        Vec2 k{float(key(GLFW_KEY_D, GLFW_KEY_RIGHT)) - float(key(GLFW_KEY_A, GLFW_KEY_LEFT)),
               float(key(GLFW_KEY_W, GLFW_KEY_UP)) - float(key(GLFW_KEY_S, GLFW_KEY_DOWN))};
        if (k.x != 0 || k.y != 0) {
            const float len = std::sqrt(k.x * k.x + k.y * k.y);
            return {k.x / len, k.y / len};
        }
        if (glfwJoystickPresent(GLFW_JOYSTICK_1)) {
            int count = 0;
            const float* axes = glfwGetJoystickAxes(GLFW_JOYSTICK_1, &count);
            if (axes && count >= 2) {
                Vec2 g{axes[0], -axes[1]};
                const float len = std::sqrt(g.x * g.x + g.y * g.y);
                if (len > kGamepadDeadZone) return len > 1.0f ? Vec2{g.x / len, g.y / len} : g;
            }
        }
        return {};
    }

    Session session_;
    GLFWwindow* window_ = nullptr;
    Drag drag_;
    int canvasWidth_ = 540, canvasHeight_ = 960;
    double last_ = 0;
};

void FrameThunk(void* app) {
    static_cast<WebApp*>(app)->Frame();
}

} // namespace

int RunWeb(const AppOptions& options) {
    // The page outlives main(): the app is kept for as long as the page runs.
    static std::unique_ptr<WebApp> app;
    app = std::make_unique<WebApp>(options);
    if (!app->Start()) return 2;
    emscripten_set_main_loop_arg(&FrameThunk, app.get(), 0, false);
    return 0;
}

} // namespace rt

#endif // __EMSCRIPTEN__

#ifndef __EMSCRIPTEN__

#include "platform/app/DesktopLoop.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Session.h"
#include "platform/assets/Content.h"
#include "platform/assets/RenderComponents.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/RenderTestScene.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedFrame = 1.0f / 60.0f;
/// Gamepad sticks rest a little off centre.
constexpr float kGamepadDeadZone = 0.2f;

/// The window, its GL context and the input that goes to the UI.
class Window {
public:
    ~Window() {
        if (window_) glfwDestroyWindow(window_);
        if (started_) glfwTerminate();
    }

    bool Open(bool visible, std::string& error) {
        glfwSetErrorCallback(
            [](int, const char* what) { std::fprintf(stderr, "lassoland: GLFW: %s\n", what); });
        if (!glfwInit()) {
            error = "GLFW could not start (no display?)";
            return false;
        }
        started_ = true;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
        window_ = glfwCreateWindow(540, 960, "Lassoland", nullptr, nullptr);
        if (!window_) {
            error = "no OpenGL ES 3.0 context could be made";
            return false;
        }
        glfwMakeContextCurrent(window_);
        glfwSetWindowUserPointer(window_, this);
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
            static_cast<Window*>(glfwGetWindowUserPointer(w))->OnKey(key, action);
        });
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            static_cast<Window*>(glfwGetWindowUserPointer(w))->OnMouseButton(button, action);
        });
        glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
            static_cast<Window*>(glfwGetWindowUserPointer(w))->OnCursor(x, y);
        });
        return true;
    }

    /// Framebuffer size into the engine's screen; the UI of `engine` gets the pointer from now on.
    void Sync(Engine& engine) {
        engine_ = &engine;
        glfwGetFramebufferSize(window_, &fbW_, &fbH_);
        int ww = 0, wh = 0;
        glfwGetWindowSize(window_, &ww, &wh);
        Screen& s = engine.Get<Screen>();
        if (fbW_ > 0 && fbH_ > 0) s.width = fbW_, s.height = fbH_;
        s.pixelRatio = ww > 0 ? float(fbW_) / float(ww) : 1.0f;
        UiSystem& ui = engine.Get<UiSystem>();
        ui.SetKeyboard(Keys());
        ui.SetGamepad(Gamepad());
    }

    GLFWwindow* handle() const { return window_; }
    int width() const { return fbW_; }
    int height() const { return fbH_; }
    bool overlay = false;
    bool ShouldClose() const { return glfwWindowShouldClose(window_); }
    bool Minimised() const { return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE; }

private:
    void OnKey(int key, int action) {
        if (action != GLFW_PRESS) return;
        if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window_, GLFW_TRUE);
        if (key == GLFW_KEY_F3) overlay = !overlay;
        if (key == GLFW_KEY_F11) ToggleFullscreen();
    }

    void ToggleFullscreen() {
        if (glfwGetWindowMonitor(window_)) {
            glfwSetWindowMonitor(window_, nullptr, savedX_, savedY_, savedW_, savedH_, 0);
            return;
        }
        GLFWmonitor* m = glfwGetPrimaryMonitor();
        if (!m) return;
        const GLFWvidmode* mode = glfwGetVideoMode(m);
        glfwGetWindowPos(window_, &savedX_, &savedY_);
        glfwGetWindowSize(window_, &savedW_, &savedH_);
        glfwSetWindowMonitor(window_, m, 0, 0, mode->width, mode->height, mode->refreshRate);
    }

    /// Window coordinates (y down) to framebuffer pixels (y up).
    Vec2 ToPixels(double x, double y) const {
        int ww = 1, wh = 1;
        glfwGetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? float(fbW_) / float(ww) : 1, sy = wh > 0 ? float(fbH_) / float(wh) : 1;
        return {float(x) * sx, float(fbH_) - float(y) * sy};
    }

    void OnMouseButton(int button, int action) {
        if (button != GLFW_MOUSE_BUTTON_LEFT || !engine_) return;
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);
        UiSystem& ui = engine_->Get<UiSystem>();
        if (action == GLFW_PRESS)
            ui.PointerDown(ToPixels(x, y));
        else if (action == GLFW_RELEASE)
            ui.PointerUp(ToPixels(x, y));
    }

    void OnCursor(double x, double y) {
        if (engine_) engine_->Get<UiSystem>().PointerMove(ToPixels(x, y));
    }

    Vec2 Keys() const {
        auto key = [&](int a, int b) {
            return glfwGetKey(window_, a) == GLFW_PRESS || glfwGetKey(window_, b) == GLFW_PRESS;
        };
        Vec2 k{float(key(GLFW_KEY_D, GLFW_KEY_RIGHT)) - float(key(GLFW_KEY_A, GLFW_KEY_LEFT)),
               float(key(GLFW_KEY_W, GLFW_KEY_UP)) - float(key(GLFW_KEY_S, GLFW_KEY_DOWN))};
        float m = k.Magnitude();
        return m > 0 ? k / m : k;
    }

    static Vec2 Gamepad() {
        GLFWgamepadstate state;
        for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j)
            if (glfwJoystickIsGamepad(j) && glfwGetGamepadState(j, &state)) {
                Vec2 g{state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
                float m = g.Magnitude();
                if (m < kGamepadDeadZone) return {};
                return m > 1 ? g / m : g;
            }
        return {};
    }

    GLFWwindow* window_ = nullptr;
    bool started_ = false;
    Engine* engine_ = nullptr;
    int fbW_ = 540, fbH_ = 960;
    int savedX_ = 100, savedY_ = 100, savedW_ = 540, savedH_ = 960;
};

bool Screenshot(GlRenderer& r, const Window& w, const std::string& file) {
    std::vector<uint8_t> px = r.ReadPixels(w.width(), w.height());
    if (!WritePng(file, w.width(), w.height(), px)) {
        std::fprintf(stderr, "lassoland: %s: cannot be written\n", file.c_str());
        return false;
    }
    return true;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int RunDesktop(const AppOptions& options) {
    // The renderer's own check scene, for looking at it and timing it without the game's content.
    if (const char* t = std::getenv("LASSOLAND_RENDER_TEST"); t && *t == '1') return RunRenderTest(options);
    const bool screenshot = !options.screenshotFile.empty();
    Window window;
    std::string error;
    if (!window.Open(!screenshot, error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    GlRenderer renderer;
    Session session(options);
    try {
        renderer.Init();
        window.Sync(session.engine());
        if (!session.Start(error)) {
            std::fprintf(stderr, "lassoland: %s\n", error.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lassoland: %s\n", e.what());
        return 2;
    }
    Engine& engine = session.engine();
    renderer.contentRoot = engine.Get<ContentStore>().Root();
    FrameHook::Handle renderHook =
        engine.hooks.render.Add([&] { renderer.Render(engine, window.width(), window.height()); });

    // Screenshots step exactly like headless runs, then read the last picture back.
    if (screenshot) {
        const long long frames = options.frames.value_or(60);
        try {
            for (long long i = 0; i < frames; ++i) {
                glfwPollEvents();
                window.Sync(engine);
                bool more = session.Step(kFixedFrame);
                if (i + 1 == frames || !more) break;
                glfwSwapBuffers(window.handle());
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lassoland: the game stopped: %s\n", e.what());
            return 2;
        }
        if (!Screenshot(renderer, window, options.screenshotFile)) return 2;
        if (!session.Finish(error)) {
            std::fprintf(stderr, "lassoland: %s\n", error.c_str());
            return 2;
        }
        return 0;
    }

    int swapInterval = -1;
    Vec2 lastStick{};
    auto last = Clock::now();
    std::vector<double> frameMs;
    double fps = 0;
    auto fpsWindowStart = last;
    int fpsFrames = 0;
    try {
        while (!window.ShouldClose()) {
            // Minimised: nothing to show, so the game waits (no time passes for it).
            if (window.Minimised()) {
                glfwWaitEvents();
                last = Clock::now();
                continue;
            }
            glfwPollEvents();
            window.Sync(engine);
            UiSystem& ui = engine.Get<UiSystem>();
            Vec2 stick = ui.DeviceDirection();
            // Only changes go to the session, so an input script keeps control while the devices are idle.
            if (!stick.ExactlyEquals(lastStick)) session.SetLiveStick(stick), lastStick = stick;

            const int vsync = engine.application.vSyncCount > 0 ? 1 : 0;
            if (vsync != swapInterval) glfwSwapInterval(swapInterval = vsync);

            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (window.overlay) {
                char head[160];
                std::snprintf(head, sizeof head, "%.0f fps  %.1f ms  %d draws\n", fps,
                              frameMs.empty() ? 0.0 : frameMs.back(), renderer.stats().drawCalls);
                renderer.SetOverlayText(head + session.StatusLine());
            } else {
                renderer.SetOverlayText("");
            }
            auto begin = Clock::now();
            bool more = session.Step(dt);
            glfwSwapBuffers(window.handle());
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            if (frameMs.size() > 600) frameMs.erase(frameMs.begin(), frameMs.begin() + 300);
            ++fpsFrames;
            double span = std::chrono::duration<double>(Clock::now() - fpsWindowStart).count();
            if (span >= 0.5) fps = fpsFrames / span, fpsFrames = 0, fpsWindowStart = Clock::now();
            if (!more) break;

            // Without vsync the loop keeps to the game's frame rate itself.
            const int target = engine.application.targetFrameRate;
            if (!vsync && target > 0) {
                auto next = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(1.0 / target));
                std::this_thread::sleep_until(next);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lassoland: the game stopped: %s\n", e.what());
        return 2;
    }
    if (!session.Finish(error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int RunRenderTest(const AppOptions& options) {
    Window window;
    std::string error;
    if (!window.Open(options.screenshotFile.empty(), error)) {
        std::fprintf(stderr, "lassoland: %s\n", error.c_str());
        return 2;
    }
    GlRenderer renderer;
    Engine engine(options.seed.value_or(1));
    try {
        renderer.Init();
        if (!options.contentDir.empty()) renderer.contentRoot = options.contentDir;
        RenderTestSceneSize size;
        size.contentRoot = options.contentDir;
        BuildRenderTestScene(engine, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lassoland: %s\n", e.what());
        return 2;
    }
    std::vector<double> ms;
    FrameHook::Handle renderHook = engine.hooks.render.Add([&] {
        auto begin = Clock::now();
        renderer.Render(engine, window.width(), window.height());
        glFinish(); // count the whole frame, not just handing it to the driver
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    });
    glfwSwapInterval(0);
    const long long frames = options.frames.value_or(300);
    // A finger holds the joystick down and to the right, so the picture shows the widget too.
    UiSystem& ui = engine.Get<UiSystem>();
    renderer.SetOverlayText("render test (F3 overlay)");
    for (long long i = 0; i < frames && !window.ShouldClose(); ++i) {
        glfwPollEvents();
        window.Sync(engine);
        if (i == 1) ui.PointerDown({window.width() * 0.5f, window.height() * 0.25f});
        if (i == 2) ui.PointerMove({window.width() * 0.62f, window.height() * 0.2f});
        engine.Frame(kFixedFrame);
        if (i + 1 < frames) glfwSwapBuffers(window.handle());
    }
    if (!options.screenshotFile.empty() && !Screenshot(renderer, window, options.screenshotFile)) return 2;
    double worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) std::fprintf(stderr, "lassoland: GL error 0x%x while rendering\n", glError);
    std::printf("render test: %dx%d, %lld frames, %d draw calls, %d triangles, median %.2f ms, max %.2f ms\n",
                window.width(), window.height(), frames, renderer.stats().drawCalls,
                renderer.stats().triangles, Median(ms), worst);
    return 0;
}

} // namespace rt

#endif // __EMSCRIPTEN__

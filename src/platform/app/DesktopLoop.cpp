#ifndef __EMSCRIPTEN__

#include "platform/app/DesktopLoop.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/FrameTimes.h"
#include "platform/app/GlfwInput.h"
#include "platform/app/Session.h"
#include "platform/assets/Content.h"
#include "platform/assets/RenderComponents.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/RenderTestScene.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GamePause.h"
#include "platform/services/FileWriting.h"
#include "platform/ui/UiSystem.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedFrame = 1.0f / 60.0f;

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
        // Minimised or left for another window: the game pauses (and waits for the player to resume it).
        glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
            auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
            if (iconified && self->pauseWhenLeft) self->Pause();
        });
        glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
            auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
            if (!focused && self->pauseWhenLeft) self->Pause();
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
        s.Resize(fbW_, fbH_);
        s.pixelRatio = ww > 0 ? float(fbW_) / float(ww) : 1.0f;
        UiSystem& ui = engine.Get<UiSystem>();
        ui.SetKeyboard(KeyboardStick(window_));
        ui.SetGamepad(GamepadStick());
    }

    GLFWwindow* handle() const { return window_; }
    int width() const { return fbW_; }
    int height() const { return fbH_; }
    bool overlay = false;
    /// Whether minimising or leaving the window pauses (not for screenshots, which step like headless runs).
    bool pauseWhenLeft = false;
    bool ShouldClose() const { return glfwWindowShouldClose(window_); }
    bool Minimised() const { return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE; }

private:
    void Pause() {
        if (engine_) engine_->Get<GamePause>().Pause();
    }

    /// P pauses; Esc pauses, and quits when pressed again while paused.
    void OnKey(int key, int action) {
        if (action != GLFW_PRESS) return;
        if (key == GLFW_KEY_P) Pause();
        if (key == GLFW_KEY_ESCAPE) {
            if (engine_ && !engine_->Get<GamePause>().paused())
                Pause();
            else
                glfwSetWindowShouldClose(window_, GLFW_TRUE);
        }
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

    GLFWwindow* window_ = nullptr;
    bool started_ = false;
    Engine* engine_ = nullptr;
    int fbW_ = 540, fbH_ = 960;
    int savedX_ = 100, savedY_ = 100, savedW_ = 540, savedH_ = 960;
};

/// A failure that ends the program with status 2; the text is printed after "lassoland: ".
struct DesktopFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Screenshot(GlRenderer& r, const Window& w, const std::string& file) {
    std::vector<uint8_t> px = r.ReadPixels(w.width(), w.height());
    std::string png, reason;
    if (!EncodePng(w.width(), w.height(), px, png))
        throw DesktopFailure(file + ": the window has no picture");
    if (!WriteWholeFile(file, png, reason))
        throw DesktopFailure(file + ": cannot be written (" + reason + ")");
}

/// The game in a window: Init, then Update and Draw each frame until the game or the window ends, then
/// Shutdown. Every failure is a DesktopFailure.
class DesktopGame {
public:
    explicit DesktopGame(const AppOptions& options) : options_(options) {}

    /// Window, renderer and session, with the renderer hooked into the engine's frame.
    void Init(bool visible) {
        std::string error;
        if (!window_.Open(visible, error)) throw DesktopFailure(error);
        session_.emplace(options_);
        try {
            renderer_.Init();
            window_.Sync(engine());
            if (!session_->Start(error)) throw DesktopFailure(error);
        } catch (const DesktopFailure&) {
            throw;
        } catch (const std::exception& e) {
            throw DesktopFailure(e.what());
        }
        renderer_.contentRoot = engine().Get<ContentStore>().Root();
        renderHook_ = engine().hooks.render.Add(
            [this] { renderer_.Render(engine(), window_.width(), window_.height()); });
    }

    /// Screenshots step exactly like headless runs, then read the last picture back.
    void RunScreenshot() {
        const long long frames = options_.frames.value_or(60);
        for (long long i = 0; i < frames; ++i) {
            glfwPollEvents();
            window_.Sync(engine());
            bool more = Step(kFixedFrame);
            if (i + 1 == frames || !more) break;
            glfwSwapBuffers(window_.handle());
        }
        Screenshot(renderer_, window_, options_.screenshotFile);
    }

    /// Real time until the window closes or the game ends.
    void RunWindowed() {
        last_ = fpsWindowStart_ = Clock::now();
        window_.pauseWhenLeft = true;
        while (!window_.ShouldClose()) {
            // Minimised: nothing to show, so the game waits (no time passes for it).
            if (window_.Minimised()) {
                glfwWaitEvents();
                last_ = Clock::now();
                continue;
            }
            Update();
            const auto frameStart = Clock::now();
            const float dt = std::chrono::duration<float>(frameStart - last_).count();
            last_ = frameStart;
            if (!Draw(dt)) break;
            KeepFrameRate(frameStart);
        }
    }

    /// Writes the report and the settings.
    void Shutdown() {
        std::string error;
        if (!session_->Finish(error)) throw DesktopFailure(error);
    }

private:
    Engine& engine() { return session_->engine(); }

    bool Step(float dt) {
        bool more = false;
        try {
            more = session_->Step(dt);
        } catch (const std::exception& e) {
            throw DesktopFailure(std::string("the game stopped: ") + e.what());
        }
        if (!more && !session_->failed().empty()) throw DesktopFailure(session_->failed());
        return more;
    }

    /// Events, screen size and device input into the engine; the vsync setting into the swap interval.
    void Update() {
        glfwPollEvents();
        window_.Sync(engine());
        const Vec2 stick = engine().Get<UiSystem>().DeviceDirection();
        // Only changes go to the session, so an input script keeps control while the devices are idle.
        if (!stick.ExactlyEquals(lastStick_)) session_->SetLiveStick(stick), lastStick_ = stick;
        vsync_ = engine().application.vSyncCount > 0 ? 1 : 0;
        if (vsync_ != swapInterval_) glfwSwapInterval(swapInterval_ = vsync_);
    }

    /// The overlay, one game frame of `dt` seconds (its render hook draws) and the swap; false once the game
    /// ends.
    bool Draw(float dt) {
        if (window_.overlay) {
            char head[160];
            std::snprintf(head, sizeof head, "%.0f fps  %.1f ms  %d draws\n", fps_,
                          frameMs_.empty() ? 0.0 : frameMs_.back(), renderer_.stats().drawCalls);
            renderer_.SetOverlayText(head + session_->StatusLine());
        } else {
            renderer_.SetOverlayText("");
        }
        const auto begin = Clock::now();
        const bool more = Step(dt);
        glfwSwapBuffers(window_.handle());
        frameMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (frameMs_.size() > kKeptFrameTimes)
            frameMs_.erase(frameMs_.begin(), frameMs_.begin() + kKeptFrameTimes / 2);
        ++fpsFrames_;
        const double span = std::chrono::duration<double>(Clock::now() - fpsWindowStart_).count();
        if (span >= kFpsWindowSeconds) {
            fps_ = fpsFrames_ / span;
            fpsFrames_ = 0;
            fpsWindowStart_ = Clock::now();
        }
        return more;
    }

    /// Without vsync the loop keeps to the game's frame rate itself.
    void KeepFrameRate(Clock::time_point frameStart) {
        const int target = engine().application.targetFrameRate;
        if (vsync_ || target <= 0) return;
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(1.0 / target)));
    }

    static constexpr size_t kKeptFrameTimes = 600;
    static constexpr double kFpsWindowSeconds = 0.5;

    const AppOptions& options_;
    // Declared in this order so that the session and the renderer go before the window's GL context.
    Window window_;
    GlRenderer renderer_;
    std::optional<Session> session_;
    FrameHook::Handle renderHook_;
    int swapInterval_ = -1;
    int vsync_ = 0;
    Vec2 lastStick_{};
    Clock::time_point last_, fpsWindowStart_;
    std::vector<double> frameMs_;
    double fps_ = 0;
    int fpsFrames_ = 0;
};

} // namespace

int RunDesktop(const AppOptions& options) {
    // The renderer's own check scene, for looking at it and timing it without the game's content.
    if (const char* t = std::getenv("LASSOLAND_RENDER_TEST"); t && *t == '1') return RunRenderTest(options);
    const bool screenshot = !options.screenshotFile.empty();
    DesktopGame game(options);
    try {
        game.Init(!screenshot);
        if (screenshot)
            game.RunScreenshot();
        else
            game.RunWindowed();
        game.Shutdown();
    } catch (const DesktopFailure& e) {
        std::fprintf(stderr, "lassoland: %s\n", e.what());
        return 2;
    }
    return 0;
}

int RunRenderTest(const AppOptions& options) {
    Window window;
    GlRenderer renderer;
    Engine engine(options.seed.value_or(1));
    std::vector<double> ms;
    FrameHook::Handle renderHook;
    try {
        std::string error;
        if (!window.Open(options.screenshotFile.empty(), error)) throw DesktopFailure(error);
        renderer.Init();
        if (!options.contentDir.empty()) renderer.contentRoot = options.contentDir;
        RenderTestSceneSize size;
        size.contentRoot = options.contentDir;
        BuildRenderTestScene(engine, size);
        renderHook = engine.hooks.render.Add([&] {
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
        if (!options.screenshotFile.empty()) Screenshot(renderer, window, options.screenshotFile);
        GLenum glError = glGetError();
        if (glError != GL_NO_ERROR)
            std::fprintf(stderr, "lassoland: GL error 0x%x while rendering\n", glError);
        const FrameTimes times = SummariseFrameTimes(ms);
        std::printf(
            "render test: %dx%d, %lld frames, %d draw calls, %d triangles, median %.2f ms, max %.2f ms\n",
            window.width(), window.height(), frames, renderer.stats().drawCalls, renderer.stats().triangles,
            times.median, times.max);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lassoland: %s\n", e.what());
        return 2;
    }
    return 0;
}

} // namespace rt

#endif // __EMSCRIPTEN__

// The web page's program: one Session, stepped from the browser's animation frames. The canvas is the window;
// its size follows the page (the page's glue resizes it), its UI keeps inside the screen's safe area. Touches
// come from the page's touch events, finger by finger (the browser's GLFW would make them mouse presses);
// mouse, keys and gamepads from GLFW. Pointers go to the UI, which runs the floating joystick and the
// buttons, as on the desktop. The game pauses when the page is hidden or loses focus, and on P or Esc.
#ifdef __EMSCRIPTEN__

#include "platform/app/WebLoop.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/FingerPointer.h"
#include "platform/app/FrameTimes.h"
#include "platform/app/GlfwInput.h"
#include "platform/app/PageReport.h"
#include "platform/app/Session.h"
#include "platform/assets/Content.h"
#include "platform/assets/RenderComponents.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/RenderTestScene.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GamePause.h"
#include "platform/ui/UiSystem.h"

namespace rt {

namespace {

constexpr const char* kCanvas = "#canvas";

/// Shows a fatal error on the page (which also logs it), or on the console when the page has no glue.
void ShowError(const std::string& text) {
    const int shown = EM_ASM_INT(
        {
            if (!Module.showError) return 0;
            Module.showError(UTF8ToString($0));
            return 1;
        },
        text.c_str());
    if (!shown) std::fprintf(stderr, "lassoland: %s\n", text.c_str());
}

class WebApp;
/// The page's game, for the report browser checks ask for.
WebApp* g_game = nullptr;

class WebApp {
public:
    explicit WebApp(const AppOptions& options) : session_(options) {}

    bool Start() {
        if (!glfwInit()) return Fail("GLFW could not start");
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        window_ = glfwCreateWindow(540, 960, "Lassoland", nullptr, nullptr);
        if (!window_) return Fail("this browser has no WebGL 2");
        glfwMakeContextCurrent(window_);
        glfwSetWindowUserPointer(window_, this);
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            static_cast<WebApp*>(glfwGetWindowUserPointer(w))->OnMouseButton(button, action);
        });
        glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
            static_cast<WebApp*>(glfwGetWindowUserPointer(w))->OnCursor(x, y);
        });
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
            if (action == GLFW_PRESS && (key == GLFW_KEY_P || key == GLFW_KEY_ESCAPE))
                static_cast<WebApp*>(glfwGetWindowUserPointer(w))->Pause();
        });
        // The browser's GLFW turns a touch into a mouse press at the last mouse position (0, 0 on a phone)
        // before our own touch handler runs: a stray joystick. Fingers are ours alone.
        EM_ASM({
            var canvas = Module["canvas"];
            canvas.removeEventListener("touchmove", GLFW.onMousemove, true);
            canvas.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
            canvas.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
            canvas.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
        });

        emscripten_set_touchstart_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_visibilitychange_callback(
            this, true, [](int, const EmscriptenVisibilityChangeEvent* e, void* user) {
                if (e->hidden) static_cast<WebApp*>(user)->Pause();
                return EM_FALSE;
            });
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                     [](int, const EmscriptenFocusEvent*, void* user) {
                                         static_cast<WebApp*>(user)->Pause();
                                         return EM_FALSE;
                                     });

        std::string error;
        session_.OpenAudioDeviceLater();
        try {
            renderer_.Init();
            Sync();
            if (!session_.Start(error)) return Fail(error);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        Engine& engine = session_.engine();
        renderer_.contentRoot = engine.Get<ContentStore>().Root();
        renderHook_ =
            engine.hooks.render.Add([this] { renderer_.Render(session_.engine(), width_, height_); });
        // Fingers down when the game pauses are let go of: the tap that resumes is a new one.
        engine.Get<GamePause>().OnChanged.Subscribe(nullptr, [this](bool paused) {
            if (paused) fingers_.Forget();
        });
        WarmUp();
        session_.OpenAudioDevice();
        last_ = emscripten_get_now();
        g_game = this;
        EM_ASM({
            var game = {};
            game["report"] = function() {
                return UTF8ToString(Module["_lassoland_report"]());
            };
            window["lassoland"] = game;
        });
        return true;
    }

    void Pause() { session_.engine().Get<GamePause>().Pause(); }

    /// The level's start work (posts placed, models and textures loaded, shaders compiled) takes its first
    /// few frames. They run here, while the page still shows the loading bar, so that the first frame the
    /// player sees is whole and the ones after it are quick. Nothing moves before the player taps to start.
    void WarmUp() {
        constexpr int kFrames = 6;
        try {
            for (int i = 0; i < kFrames; ++i)
                if (!session_.Step(1.0f / 60.0f)) break;
        } catch (const std::exception& e) {
            ShowError(std::string("the game stopped: ") + e.what());
        }
    }

    /// The report for browser checks (see PageReport).
    std::string Report() { return PageReport(session_.engine(), cssToPixels_, work_); }

    void Frame() {
        const double now = emscripten_get_now();
        const float dt = float((now - last_) / 1000.0);
        last_ = now;

        glfwPollEvents();
        Sync();
        const Vec2 stick = session_.engine().Get<UiSystem>().DeviceDirection();
        // Only changes go to the session, so that idle devices do not override an input script.
        if (!stick.ExactlyEquals(lastStick_)) session_.SetLiveStick(stick), lastStick_ = stick;

        bool more = false;
        try {
            more = session_.Step(dt);
        } catch (const std::exception& e) {
            ShowError(std::string("the game stopped: ") + e.what());
        }
        if (!more && !session_.failed().empty()) ShowError(session_.failed());
        if (!more) emscripten_cancel_main_loop();
        // The frame's own work (every frame the player sees: the start work ran before them).
        work_.Add(emscripten_get_now() - now, session_.engine().time.frameCount);
    }

private:
    bool Fail(const std::string& reason) {
        ShowError(reason);
        return false;
    }

    /// Canvas size into the engine's screen, keys and gamepad into the UI.
    void Sync() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        Engine& engine = session_.engine();
        Screen& screen = engine.Get<Screen>();
        if (w > 0 && h > 0) width_ = w, height_ = h;
        cssToPixels_ = cssW > 0 ? float(w / cssW) : 1.0f;
        screen.pixelRatio = cssToPixels_;
        // The page measures the safe area in CSS pixels: top, right, bottom, left.
        float insets[4] = {0, 0, 0, 0};
        EM_ASM(
            {
                var a = Module["safeArea"] || [];
                for (var i = 0; i < 4; ++i)
                    HEAPF32[($0 >> 2) + i] = +a[i] || 0;
            },
            insets);
        screen.safeInsets = {insets[3] * cssToPixels_, insets[1] * cssToPixels_, insets[0] * cssToPixels_,
                             insets[2] * cssToPixels_};
        // Last: a changed shape lays the UI out again, with the insets already in place.
        screen.Resize(w, h);
        UiSystem& ui = engine.Get<UiSystem>();
        ui.SetKeyboard(KeyboardStick(window_));
        ui.SetGamepad(GamepadStick());
    }

    /// Canvas coordinates (the browser's GLFW gives canvas pixels, y down) to screen pixels (y up).
    Vec2 CanvasToScreen(double x, double y) const { return {float(x), float(height_) - float(y)}; }

    void OnMouseButton(int button, int action) {
        if (button != GLFW_MOUSE_BUTTON_LEFT || fingers_.holding()) return;
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);
        UiSystem& ui = session_.engine().Get<UiSystem>();
        if (action == GLFW_PRESS)
            ui.PointerDown(CanvasToScreen(x, y));
        else if (action == GLFW_RELEASE)
            ui.PointerUp(CanvasToScreen(x, y));
    }

    void OnCursor(double x, double y) {
        if (!fingers_.holding()) session_.engine().Get<UiSystem>().PointerMove(CanvasToScreen(x, y));
    }

    /// Each finger that changed, in order, to the finger pointer.
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& app = *static_cast<WebApp*>(user);
        UiSystem& ui = app.session_.engine().Get<UiSystem>();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            // Touch positions are CSS pixels from the canvas's top left.
            const Vec2 p = app.CanvasToScreen(t.targetX * app.cssToPixels_, t.targetY * app.cssToPixels_);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                app.fingers_.Down(t.identifier, p, ui);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                app.fingers_.Move(t.identifier, p, ui);
            else
                app.fingers_.Up(t.identifier, p, ui);
        }
        return EM_TRUE; // no page scrolling or zooming, and no mouse events made up from the touches
    }

    Session session_;
    GlRenderer renderer_;
    FrameHook::Handle renderHook_;
    GLFWwindow* window_ = nullptr;
    int width_ = 540, height_ = 960;
    float cssToPixels_ = 1.0f;
    FingerPointer fingers_;
    FrameWork work_;
    Vec2 lastStick_{};
    double last_ = 0;
};

/// The page's `?render-test`: the renderer's scene made in code instead of the game, so that the
/// WebGL side can be looked at and measured without content. Prints one line of render times after
/// kReportFrame frames.
class WebRenderTest {
public:
    static constexpr int kReportFrame = 60;

    explicit WebRenderTest(const AppOptions& options) : engine_(options.seed.value_or(1)) {}

    bool Start() {
        if (!glfwInit()) return Fail("GLFW could not start");
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        GLFWwindow* window = glfwCreateWindow(540, 960, "Lassoland", nullptr, nullptr);
        if (!window) return Fail("this browser has no WebGL 2");
        glfwMakeContextCurrent(window);
        try {
            renderer_.Init();
            renderer_.contentRoot = "/content";
            RenderTestSceneSize size;
            size.contentRoot = "/content";
            BuildRenderTestScene(engine_, size);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        renderHook_ = engine_.hooks.render.Add([this] {
            auto begin = std::chrono::steady_clock::now();
            renderer_.Render(engine_, width_, height_);
            glFinish(); // count the whole frame, not just handing it to the browser
            ms_.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        });
        return true;
    }

    void Frame() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        Screen& screen = engine_.Get<Screen>();
        if (w > 0 && h > 0) width_ = screen.width = w, height_ = screen.height = h;
        try {
            engine_.Frame(1.0f / 60.0f);
        } catch (const std::exception& e) {
            ShowError(std::string("the render test stopped: ") + e.what());
            emscripten_cancel_main_loop();
            return;
        }
        if (++frames_ == kReportFrame) {
            const FrameTimes ms = SummariseFrameTimes(ms_);
            std::printf("render test: %dx%d, %d frames, %d draw calls, %d triangles, median %.2f ms, "
                        "max %.2f ms\n",
                        width_, height_, frames_, renderer_.stats().drawCalls, renderer_.stats().triangles,
                        ms.median, ms.max);
            std::fflush(stdout);
        }
    }

private:
    bool Fail(const std::string& reason) {
        ShowError(reason);
        return false;
    }

    Engine engine_;
    GlRenderer renderer_;
    FrameHook::Handle renderHook_;
    int width_ = 540, height_ = 960;
    int frames_ = 0;
    std::vector<double> ms_;
};

template <class App> void FrameThunk(void* app) {
    static_cast<App*>(app)->Frame();
}

/// Hands a started app to the browser's frame loop; the page outlives main(), so the app is kept for
/// good.
template <class App> int Run(const AppOptions& options) {
    static std::unique_ptr<App> app;
    app = std::make_unique<App>(options);
    if (!app->Start()) return 2;
    emscripten_set_main_loop_arg(&FrameThunk<App>, app.get(), 0, false);
    return 0;
}

} // namespace

int RunWeb(const AppOptions& options) {
    const bool renderTest =
        EM_ASM_INT({ return new URLSearchParams(window.location.search).has("render-test"); });
    return renderTest ? Run<WebRenderTest>(options) : Run<WebApp>(options);
}

} // namespace rt

/// The report of the page's game as JSON (valid until the next call), or an empty text before it
/// started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lassoland_report() {
    static std::string text;
    text = rt::g_game ? rt::g_game->Report() : std::string();
    return text.c_str();
}

#endif // __EMSCRIPTEN__

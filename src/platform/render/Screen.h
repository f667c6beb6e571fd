#pragma once
// The size of the picture the game is shown in, in pixels. The desktop and web loops keep it up to date with
// the framebuffer; headless runs keep the phone-like default. The canvas scaler and the camera read it.

#include "platform/runtime/Engine.h"
#include "platform/runtime/Event.h"

namespace rt {

class Screen : public Subsystem {
public:
    explicit Screen(Engine&) {}
    int width = 1080;
    int height = 1920;
    /// Framebuffer pixels per window coordinate (2 on a high-DPI display).
    float pixelRatio = 1.0f;

    /// Screen-edge insets the UI keeps clear (a phone's notch, rounded corners, home bar), pixels.
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    Insets safeInsets;

    /// Sets the size, raising OnResized when it changed (a window resized, a phone turned).
    void Resize(int w, int h) {
        if (w <= 0 || h <= 0 || (w == width && h == height)) return;
        width = w, height = h;
        OnResized.Raise();
    }
    Event<> OnResized;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    /// The current engine's screen.
    static Screen& Get() { return Engine::Current().Get<Screen>(); }
};

} // namespace rt

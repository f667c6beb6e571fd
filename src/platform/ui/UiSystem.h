#pragma once
// The engine's UI: its canvases, the layout walk the renderer and hit tests share, pointer handling (buttons
// and the floating joystick), and the keyboard and gamepad feed of the joystick values.
//
// Pointer positions are screen pixels, x right and y up from the bottom left. A pointer that goes down on a
// button presses it; anywhere else it places the joystick's base there, and the knob follows the pointer
// within the base's radius. Keyboard and gamepad directions feed the same values while the pointer is up.

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RectTransform.h"

namespace rt {

class Canvas;
class Button;
class Joystick;

/// Look and reach of the floating joystick.
struct JoystickWidget {
    float radius = 150;    ///< canvas units the knob may travel from the base's centre
    float knobRadius = 65; ///< canvas units
    Rgba baseColor{1, 1, 1, 0.30f};
    Rgba knobColor{1, 1, 1, 0.85f};
    bool visible = true;
};

class UiSystem : public Subsystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    void Add(Canvas& c);
    void Remove(Canvas& c);
    /// Enabled canvases in draw order (valid until the next call).
    const std::vector<Canvas*>& Canvases() const;

    /// Visits every active UI object of every canvas in draw order (parents before children) with its
    /// placement and the clip rectangle in effect (screen pixels).
    using Visitor = std::function<void(GameObject&, const UiPlacement&, const UiRect& clip)>;
    void Walk(float width, float height, const Visitor& visit) const;

    // ---- pointer (screen pixels, y up)
    void PointerDown(Vec2 pixel);
    void PointerMove(Vec2 pixel);
    void PointerUp(Vec2 pixel);
    /// Lets go of the pointer without pressing anything: the joystick and any held button are released.
    void CancelPointer();
    /// The topmost interactable button under a pixel, or null.
    Button* HitButton(Vec2 pixel) const;
    /// Presses the first active button on an object of this name; false when there is none.
    bool PressButton(const std::string& objectName);

    // ---- keyboard and gamepad, −1..1 per axis
    void SetKeyboard(Vec2 v) { keyboard_ = v; }
    void SetGamepad(Vec2 v) { gamepad_ = v; }

    /// Writes the current device direction into the scene's joysticks when it changed since the last call (so
    /// values set by an input script stay while no device moves). Call once a frame, before Update.
    void FeedJoysticks();
    /// The direction the devices give now.
    Vec2 DeviceDirection() const;

    JoystickWidget widget;
    /// While the pointer holds the joystick: base centre and knob position, screen pixels.
    bool joystickActive() const { return dragging_; }
    Vec2 joystickBase() const { return base_; }
    Vec2 joystickKnob() const { return knob_; }
    /// Screen pixels per canvas unit for the joystick and other free widgets (the first canvas's factor).
    float PixelsPerUnit() const;

private:
    Engine& engine_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_; ///< scratch of Canvases(), kept to avoid allocating every frame
    Ref<Button> pressed_;
    bool dragging_ = false;
    Vec2 base_, knob_;
    Vec2 keyboard_, gamepad_;
    Vec2 lastFed_;
    bool fedDevice_ = false;
    std::vector<Ref<Joystick>> joysticks_;
    int joysticksLoads_ = -1;
};

} // namespace rt

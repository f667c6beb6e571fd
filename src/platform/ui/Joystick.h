#pragma once
// The on-screen joystick's values: horizontal and vertical in −1..1, with optional per-axis snapping.
// Pointer drags (the floating widget), keyboard, gamepad and input scripts all feed it through SetInput.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Joystick : public Component {
public:
    /// Inputs shorter than this read as zero (fraction of the full deflection).
    float deadZone = 0.0f;
    /// Snap the axis to −1, 0 or 1.
    bool snapX = false;
    bool snapY = false;

    float Horizontal() const { return Snap(value_.x, snapX); }
    float Vertical() const { return Snap(value_.y, snapY); }
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }

    /// Raw deflection, clamped to the unit circle; the dead zone is applied here.
    void SetInput(Vec2 v);
    Vec2 RawInput() const { return value_; }

    RT_CLONEABLE(Joystick)
    Joystick() = default;
    Joystick(const Joystick& o) : Component(o), deadZone(o.deadZone), snapX(o.snapX), snapY(o.snapY) {}

private:
    static float Snap(float v, bool snap) {
        if (!snap || v == 0.0f) return v;
        return v > 0 ? 1.0f : -1.0f;
    }
    Vec2 value_{};
};

} // namespace rt

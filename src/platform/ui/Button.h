#pragma once
// A pressable UI rectangle: a pointer that goes down and comes up again over it raises `onClick`. While it is
// held the button shrinks a little (press feedback).

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace rt {

class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    /// Scale while held.
    float pressedScale = 0.92f;

    /// Raises `onClick` when the button is interactable and active; returns whether it did.
    bool Press();
    bool isPressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }

    RT_CLONEABLE(Button)
    Button() = default;
    /// The copy starts with no subscribers: bindings belong to the content that made them.
    Button(const Button& o) : Component(o), interactable(o.interactable), pressedScale(o.pressedScale) {}

private:
    bool pressed_ = false;
};

} // namespace rt

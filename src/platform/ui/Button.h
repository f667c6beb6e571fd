#pragma once
// A pressable UI rectangle: a pointer that goes down and comes up again over it raises `onClick`. While it is
// held the button shrinks a little (press feedback).

#include <deque>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace rt {

class Transform;

/// An action bound in content: run `action` (see UiActions) on the target's object.
struct ButtonBinding {
    Ref<Transform> target;
    std::string action;
};

class Button : public Component {
public:
    /// Raised on every press, after the content bindings ran.
    Event<> onClick;
    /// Content bindings, in order (a deque: references into it stay put while content fills it).
    std::deque<ButtonBinding> bindings;
    bool interactable = true;
    /// Scale while held.
    float pressedScale = 0.92f;

    /// Runs the bindings and raises `onClick` when the button is interactable and active; returns whether it
    /// did.
    bool Press();
    bool isPressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }

    RT_CLONEABLE(Button)
    Button() = default;
    /// The copy keeps the content bindings (pointed into the copy where they aim inside it) but no code
    /// subscribers.
    Button(const Button& o)
        : Component(o), bindings(o.bindings), interactable(o.interactable), pressedScale(o.pressedScale) {}
    void RemapReferences(const CloneMap& map) override;

private:
    bool pressed_ = false;
};

} // namespace rt

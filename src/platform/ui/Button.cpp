/*
 * Carries out a button press: the bound actions run in order, then onClick is raised. Press
 * returns false only when the button refuses the press.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/UiActions.h"

namespace rt {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Copied first: an action may reload the scene or destroy this button.
    std::vector<std::pair<Ref<Transform>, const UiActions::Action*>> run;
    for (const ButtonBinding& b : bindings)
        run.emplace_back(b.target, UiActions::Find(b.action));
    Ref<Button> self(this);
    for (auto& [target, action] : run)
        if (target && action) (*action)(target->gameObject());
    // Members may be touched only if the button outlived its actions.
    if (self) onClick.Raise();
    return true;
}

void Button::RemapReferences(const CloneMap& map) {
    for (ButtonBinding& b : bindings)
        b.target = map.Map(b.target);
}

} // namespace rt

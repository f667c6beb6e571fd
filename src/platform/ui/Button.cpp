#include "platform/ui/Button.h"

#include "platform/runtime/GameObject.h"

namespace rt {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Raise();
    return true;
}

} // namespace rt

#pragma once
// The start panel: level number, start button, pop-up text and dimming overlay; the start button closes it.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Text;
class Button;
} // namespace rt

namespace Orvo {

class UIFadeOut;
class UIAnimatedTextPopUp;

class UILevelStart : public rt::Component {
public:
    rt::Ref<UIFadeOut> panelFadeOut;
    rt::Ref<UIAnimatedTextPopUp> textPopUp;
    rt::Ref<rt::Text> levelText;
    rt::Ref<rt::Button> startButton;

    /// The start button's action: hides the button and the level number, fades the overlay, shrinks the
    /// pop-up text.
    void Disable();
};

} // namespace Orvo

#pragma once
// Makes a text label spring out when shown and shrink away on request.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"

namespace rt {
class Text;
}

namespace Orvo {

class UIAnimatedTextPopUp : public rt::Component {
public:
    /// The label of this object, taken at creation.
    rt::Ref<rt::Text> tmpText;
    /// Punch vector: the label's own scale × popUpStrength, taken at creation.
    rt::Vec3 startScale{1, 1, 1};
    /// Seconds.
    float popUpDuration = 1;
    float popUpStrength = 1;

    /// Punch-scales the label; it overshoots and springs back to its own scale.
    void PopUp();
    /// Shrinks the label to nothing in a quarter of the pop-up time.
    void PopIn();

    void Awake() override;
    void OnEnable() override { PopUp(); }

private:
    rt::TweenHandle punch_;
};

} // namespace Orvo

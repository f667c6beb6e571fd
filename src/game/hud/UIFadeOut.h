#pragma once
// Fades its image's alpha to a set value on request (the start panel's dimming overlay).

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Image;
}

namespace Orvo {

class UIFadeOut : public rt::Component {
public:
    /// The image of this object, taken at creation.
    rt::Ref<rt::Image> image;
    float fadeOutAlpha = 1;
    /// Seconds.
    float fadeOutDuration = 0.25f;

    void FadeOut();

    void Awake() override;
};

} // namespace Orvo

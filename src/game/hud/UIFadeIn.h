#pragma once
// Fades its image's alpha in when enabled, and again on request.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Image;
}

namespace Orvo {

class UIFadeIn : public rt::Component {
public:
    /// The image of this object, taken at creation.
    rt::Ref<rt::Image> image;
    float fadeInAlpha = 1;
    /// Seconds.
    float fadeInDuration = 0.25f;

    void FadeIn();

    void Awake() override;
    void OnEnable() override { FadeIn(); }
};

} // namespace Orvo

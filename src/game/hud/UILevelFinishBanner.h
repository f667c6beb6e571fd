#pragma once
// The finish panel's banner: tinted for a win or a fail when the panel opens, and filling in every frame.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Image;
}

namespace Orvo {

class UILevelFinishBanner : public rt::Component {
public:
    /// The filled image of this object, taken at creation.
    rt::Ref<rt::Image> bannerImage;
    /// Per second: the fill closes this fraction of its gap to full each second (exponential approach).
    float bannerFillSpeed = 5;
    rt::Rgba winColor = rt::Rgba::White();
    rt::Rgba failColor = rt::Rgba::White();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

} // namespace Orvo

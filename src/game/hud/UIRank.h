#pragma once
// One row of the rank board: a bar in the character's colour that is full at 50 %, and the share as text.

#include "game/hud/RankProps.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Image;
class Text;
} // namespace rt

namespace Orvo {

class UIRank : public rt::Component {
public:
    static constexpr float MAXDuration = 3.5f;
    /// Horizontal anchored position of the bar when empty; 0 is full.
    static constexpr float kEmptyBarX = -200;

    /// The bar; its horizontal anchored position shows the share.
    rt::Ref<rt::Image> bg;
    rt::Ref<rt::Text> percentageTMP;
    /// Optional colour swatch, tinted with the bar.
    rt::Ref<rt::Image> swatch;
    /// Optional label naming the character.
    rt::Ref<rt::Text> nameTMP;

    RankProps rankProps;
    /// Last share given, percent; the sort key.
    float percent = 0;

    // Bar-update bookkeeping; the bar itself is placed from endPercentage directly.
    float deltaTime = 0;
    float duration = 0;
    bool isLerping = false;
    float startPercentage = 0;
    float endPercentage = 0;

    void Init(RankProps props);
    void SetPercentage(float percentage);
    /// Tints the bar (and swatch) keeping each image's own alpha.
    void SetBGColor(rt::Rgba color);

    void Update() override;

    RT_CLONEABLE(UIRank)
    UIRank() = default;
    UIRank(const UIRank&) = default;
    void RemapReferences(const rt::CloneMap& map) override;

private:
    void SetBarX(float x);
};

} // namespace Orvo

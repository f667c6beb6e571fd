/*
 * Turns a share in percent into a bar position and a text. Init empties the bar and passes the
 * starting colour and share on; SetPercentage writes the text at once but only stores the bar's
 * target, which the next Update applies. The unclamped share stays in percent for whoever sorts
 * the rows.
 */
#include "game/hud/UIRank.h"

#include <cmath>
#include <cstdio>

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Orvo {

namespace {
void Tint(rt::Image* image, rt::Rgba color) {
    if (image) image->color = {color.r, color.g, color.b, image->color.a};
}
} // namespace

// A cloned row starts with copies of the template's references; mapping them makes it drive its
// own bar and labels instead of the template's.
void UIRank::RemapReferences(const rt::CloneMap& map) {
    bg = map.Map(bg);
    percentageTMP = map.Map(percentageTMP);
    swatch = map.Map(swatch);
    nameTMP = map.Map(nameTMP);
}

void UIRank::SetBarX(float x) {
    if (!bg) return;
    if (auto* rect = bg->GetComponent<rt::RectTransform>()) rect->anchoredPosition.x = x;
}

void UIRank::Init(RankProps props) {
    SetBarX(kEmptyBarX);
    rankProps = std::move(props);
    // Read from rankProps, since props has been moved from.
    SetBGColor(rankProps.bgColor);
    SetPercentage(rankProps.percentage);
}

void UIRank::SetBGColor(rt::Rgba color) {
    Tint(bg.Get(), color);
    Tint(swatch.Get(), color);
}

void UIRank::SetPercentage(float p) {
    isLerping = true;
    deltaTime = 0;
    float rowX = 0;
    if (auto* rect = GetComponent<rt::RectTransform>()) rowX = rect->anchoredPosition.x;
    startPercentage = rowX / 215.0f + 1.0f;
    // The bar is full from 50 % on: 25 gives 0.5, and both 50 and 80 give 1.
    endPercentage = std::fmin(1.0f, p / 50.0f);
    duration = (endPercentage - startPercentage) * MAXDuration;
    if (percentageTMP) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", double(p));
        percentageTMP->SetText(text);
    }
    // Not capped like the bar, so rows at 60 and 70 still rank apart though both bars are full.
    percent = p;
}

void UIRank::Update() {
    if (!isLerping) return;
    if (deltaTime > 1) {
        if (bg) bg->fillAmount = endPercentage;
        isLerping = false;
        return;
    }
    // A zero duration completes at once.
    deltaTime = duration == 0 ? 2.0f : deltaTime + rt::Time::deltaTime() / duration;
    // Half full (0.5) gives 200 * 0.5 - 200 = -100; full gives 0. The clamp keeps the bar within
    // -200 to 0.
    SetBarX(200.0f * rt::Clamp01(endPercentage) + kEmptyBarX);
}

RT_REGISTER_COMPONENT(UIRank, [](rt::ContentReader& r, UIRank& c) {
    r.Reference("bg", c.bg);
    r.Reference("percentageTMP", c.percentageTMP);
    r.Reference("swatch", c.swatch);
    r.Reference("nameTMP", c.nameTMP);
});

} // namespace Orvo

#pragma once
// Scales a canvas with the screen: canvas units are chosen so that the reference resolution fills the screen
// by width (match 0), by height (match 1) or a blend of the two in between (averaged in log space).

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    /// 0: match the width, 1: match the height.
    float matchWidthOrHeight = 0.0f;

    /// Screen pixels per canvas unit on a `width`×`height` pixel screen.
    float ScaleFactor(float width, float height) const;

    RT_CLONEABLE(CanvasScaler)
    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;
};

} // namespace rt

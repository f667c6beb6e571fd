#pragma once
// Adapts the UI scaling to the screen's shape: tall phones scale by width, others mostly by height. The
// choice is made again whenever the screen changes size, so a phone turned mid-level gets the layout of its
// new shape.

#include "platform/runtime/Component.h"

namespace Orvo::Utility {

class CanvasScalerHelper : public rt::Component {
public:
    /// The match factor for a screen of this aspect (width ÷ height).
    static float MatchFor(float aspect) { return aspect <= 0.55f ? 0.0f : 0.7f; }

    void Start() override;

private:
    void Choose();
};

} // namespace Orvo::Utility

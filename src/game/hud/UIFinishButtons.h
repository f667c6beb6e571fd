#pragma once
// The finish panel's controls as a player expects them: after a win NEXT goes on to the next level and
// RETRY below it replays this one; after a fail only RETRY shows, in NEXT's place, so a failed level
// cannot be skipped.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class RectTransform;
}

namespace Orvo {

class UIFinishButtons : public rt::Component {
public:
    /// The next-level control (shown after a win only).
    rt::Ref<rt::RectTransform> nextButton;
    /// The replay control (always shown).
    rt::Ref<rt::RectTransform> retryButton;

    void Awake() override;
    void OnEnable() override;

private:
    /// Where RETRY stands after a win, as the scene placed it.
    rt::Vec2 retryPosition_{};
};

} // namespace Orvo

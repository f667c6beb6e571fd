#pragma once
// A restart or continue button: may advance the level counter or flip the opponents switch, then reloads
// the level.

#include "platform/runtime/Component.h"

namespace Orvo {

class UIRestartButton : public rt::Component {
public:
    /// A next-level button: always advances the counter.
    bool saveLevel = false;
    /// The finish panel's button: advances the counter after a win.
    bool isEndButton = false;
    /// Flips the opponents switch.
    bool isToggleAI = false;

    void Restart();
};

} // namespace Orvo

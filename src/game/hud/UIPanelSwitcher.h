#pragma once
// Shows the HUD panel that matches the game state: the start panel in Start, the finish panel in Win and
// Fail, neither in Gameplay.

#include "game/core/State.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Transform;
}

namespace Orvo {

class UILevelStart;

class UIPanelSwitcher : public rt::Component {
public:
    rt::Ref<UILevelStart> levelStart;
    /// The finish panel (its object, named by its transform).
    rt::Ref<rt::Transform> levelWinFail;

    void OnStateChanged(Core::State state);
    /// Hides both panels.
    void DisablePanels();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Orvo

// Actions the level's buttons are bound to in content.

#include "game/core/StateHandler.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/UiActions.h"

namespace Orvo {

// The start control advances the game state once, from Start to Gameplay.
RT_REGISTER_UI_ACTION("StateHandler.NextState", [](rt::GameObject&) {
    if (Core::StateHandler* handler = Core::StateHandler::Instance()) handler->NextState();
});

} // namespace Orvo

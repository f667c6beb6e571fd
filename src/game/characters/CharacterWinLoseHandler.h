#pragma once
// How the race tells a character that the level is over for it: the win or lose animation, then it stops.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Actions::Animations {
class AnimationController;
}
namespace Orvo::Actions::Movement {
class CharacterControllerMovementBase;
}

namespace Orvo {

class CharacterWinLoseHandler : public rt::Component {
public:
    /// On this object or below, taken at creation.
    rt::Ref<Actions::Animations::AnimationController> animationController;
    /// On this object, taken at creation.
    rt::Ref<Actions::Movement::CharacterControllerMovementBase> movementBase;

    void Awake() override;
    virtual void Win();
    virtual void Lose();
};

} // namespace Orvo

#pragma once
// The one door through which gameplay sets the character's animation parameters; without an animator (no
// model loaded yet) every call does nothing.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Animator;
}

namespace Orvo::Actions::Animations {

class AnimationController : public rt::Component {
public:
    rt::Ref<rt::Animator> animator;

    /// Sets a bool parameter.
    void SetAnimation(const std::string& animationName, bool value);
    /// Fires a trigger parameter.
    void SetAnimation(const std::string& animationName);
    /// Sets a float parameter.
    void SetAnimation(const std::string& animationName, float value);
    /// Sets an integer parameter.
    void SetAnimation(const std::string& animationName, int value);
    /// The animator of a newly loaded model (or none).
    void SetAnimator(rt::Animator* value);

    void Awake() override;
};

} // namespace Orvo::Actions::Animations

#pragma once
// Moves the camera rig after the player's character, pulling back while a long rope is out, and glides to
// another target for a final shot.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Transform.h"

namespace Orvo {
class CharacterLineHandler;
class CharacterAreaChecker;
} // namespace Orvo

namespace Orvo::Core {

class CameraFollow : public rt::Component {
public:
    static constexpr float MAXPointCountForCamera = 20.0f;

    rt::Ref<rt::Transform> toFollow;
    float sensivity = 0;
    bool finalShot = false;

    /// Switches to the final shot on `t`.
    void ChangeToFollow(rt::Transform* t);
    /// One search for the player; true when found.
    bool FindPlayer();

    void Start() override;
    void LateUpdate() override;

private:
    rt::Routine SearchEvery(float seconds);
    rt::Ref<CharacterLineHandler> lineHandler;
    rt::Ref<CharacterAreaChecker> areaChecker;
};

} // namespace Orvo::Core

#pragma once
// The pause overlay: "PAUSED — TAP TO CONTINUE" over the level while the game is paused, whoever paused it
// (the corner button, a key, the page hidden, the window minimised or unfocused). Only the player resumes:
// a tap on the overlay. The corner pause button shows only during play.

#include "game/core/State.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Transform;
}

namespace Orvo {

class PausePanel : public rt::Component {
public:
    /// Shown while paused; its full-screen button resumes.
    rt::Ref<rt::Transform> overlay;
    /// The corner button that pauses; shown in Gameplay only.
    rt::Ref<rt::Transform> pauseButton;

    /// The pause button's action.
    void Pause();
    /// The overlay's action.
    void Resume();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPauseChanged(bool paused);
    void OnStateChanged(Core::State state);
};

} // namespace Orvo

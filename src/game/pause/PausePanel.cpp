/*
 * Connects the pause overlay and the corner button to the engine's pause service and the game's
 * state events. Button actions only ask the service to pause or resume; the overlay follows
 * through the service's change event, so it reacts alike to a pause from elsewhere. The corner
 * button follows the game state alone.
 */
#include "game/pause/PausePanel.h"

#include "game/core/StateHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/GamePause.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiSystem.h"

namespace Orvo {

using Core::State;
using Core::StateHandler;

void PausePanel::Awake() {
    rt::GamePause& pause = gameObject().engine().Get<rt::GamePause>();
    pause.OnChanged.Subscribe(this, &PausePanel::OnPauseChanged);
    // A level built while paused (a restart from the overlay) comes up paused too.
    OnPauseChanged(pause.paused());
    // Hidden until a state change reports Gameplay.
    if (pauseButton) pauseButton->gameObject().SetActive(false);
}

// State changes are followed only while the component is enabled, whereas the pause subscription
// made in Awake is not dropped in OnDisable.
void PausePanel::OnEnable() {
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Subscribe(this, &PausePanel::OnStateChanged);
}

void PausePanel::OnDisable() {
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Unsubscribe(this, &PausePanel::OnStateChanged);
}

// The overlay is not touched here; OnPauseChanged shows it once the service reports the change.
void PausePanel::Pause() {
    gameObject().engine().Get<rt::GamePause>().Pause();
}

void PausePanel::Resume() {
    gameObject().engine().Get<rt::GamePause>().Resume();
}

void PausePanel::OnPauseChanged(bool paused) {
    if (overlay) overlay->gameObject().SetActive(paused);
    // A finger that held the joystick when play stopped no longer steers: the tap that resumes is a new one.
    if (paused) gameObject().engine().Get<rt::UiSystem>().CancelPointer();
}

// Every state other than Gameplay hides the button.
void PausePanel::OnStateChanged(State state) {
    if (pauseButton) pauseButton->gameObject().SetActive(state == State::Gameplay);
}

RT_REGISTER_COMPONENT(PausePanel, [](rt::ContentReader& r, PausePanel& c) {
    r.Reference("overlay", c.overlay);
    r.Reference("pauseButton", c.pauseButton);
});

// The action finds the panel on its target object and does nothing if there is none.
RT_REGISTER_UI_ACTION("PausePanel.Pause", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<PausePanel>()) c->Pause();
});

RT_REGISTER_UI_ACTION("PausePanel.Resume", [](rt::GameObject& target) {
    if (auto* c = target.GetComponent<PausePanel>()) c->Resume();
});

} // namespace Orvo

#pragma once
// Keeps the game state of a level and tells every subscriber when it is set.

#include "game/core/SingleInstance.h"
#include "game/core/State.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Core {

class StateHandler : public rt::Component, public SingleInstance<StateHandler, KeepDuplicate> {
public:
    /// Sets the state and notifies, even when it does not change.
    void SetState(State state);
    /// Advances the state by one, without bound or check, and notifies.
    void NextState();
    State GetCurrentState() const { return currentState; }
    void NotifyState();

    rt::Event<State> OnStateChanged;

    void Awake() override;
    void Start() override;

private:
    State currentState = State::Start;
};

} // namespace Orvo::Core

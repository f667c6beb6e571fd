#include "game/core/StateHandler.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Core {

void StateHandler::Awake() {
    // A second handler in the same scene is neither registered nor destroyed.
    Register(*this);
}

void StateHandler::Start() {
    currentState = State::Start;
    NotifyState();
}

void StateHandler::SetState(State state) {
    currentState = state;
    NotifyState();
}

void StateHandler::NextState() {
    currentState = State(int(currentState) + 1);
    NotifyState();
}

void StateHandler::NotifyState() {
    OnStateChanged.Raise(currentState);
}

RT_REGISTER_COMPONENT_PLAIN(StateHandler);

} // namespace Orvo::Core

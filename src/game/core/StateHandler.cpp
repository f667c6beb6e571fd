#include "game/core/StateHandler.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Core {

rt::Ref<StateHandler> StateHandler::instance;

StateHandler* StateHandler::Instance() {
    if (!instance) instance = rt::Engine::Current().FindObjectOfType<StateHandler>();
    return instance.Get();
}

void StateHandler::Awake() {
    // A second handler in the same scene is neither registered nor destroyed.
    if (!instance) instance = this;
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

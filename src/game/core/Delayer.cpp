/*
 * Runs an action after a wait, as a coroutine hosted by this component.
 */
#include "game/core/Delayer.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

void Delayer::Awake() {
    Register(*this);
}

rt::Routine Delayer::DelayCoroutine(std::function<void()> action, float delay) {
    co_await rt::Seconds{delay};
    action();
}

void Delayer::Delay(std::function<void()> action, float delay) {
    // The action moves into the routine's own parameter, so it outlives this call during the wait.
    rt::StartCoroutine(*this, DelayCoroutine(std::move(action), delay));
}

RT_REGISTER_COMPONENT_PLAIN(Delayer);

} // namespace Orvo

/*
 * Reads the current engine's clock afresh on each call, except for the fixed step, a constant that
 * needs no engine.
 */
#include "platform/runtime/Time.h"

#include "platform/runtime/Engine.h"

namespace rt::Time {
float deltaTime() {
    return Engine::Current().time.deltaTime;
}
float fixedDeltaTime() {
    return TimeState::kFixedDeltaTime;
}
double time() {
    return Engine::Current().time.time;
}
long long frameCount() {
    return Engine::Current().time.frameCount;
}
} // namespace rt::Time

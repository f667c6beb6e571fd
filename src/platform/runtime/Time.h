#pragma once
// The frame clock of the current engine.

namespace rt {

struct TimeState {
    float deltaTime = 1.0f / 60.0f; ///< seconds of this frame (0.02 inside FixedUpdate)
    float unscaledDeltaTime = 1.0f / 60.0f;
    double time = 0;          ///< game seconds since the engine started
    long long frameCount = 0; ///< frames completed before this one
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 0.1f;
    static constexpr int kMaxPhysicsStepsPerFrame = 5;
};

namespace Time {
float deltaTime();
float fixedDeltaTime();
double time();
long long frameCount();
} // namespace Time

} // namespace rt

#pragma once
// The frame time tests and benchmarks step by, and running whole frames of an engine.

#include "platform/runtime/Engine.h"

namespace testkit {

/// One frame at 60 Hz, in seconds: what headless runs and screenshots step by.
constexpr float kFrameTime = 1.0f / 60.0f;

/// Frames in `seconds` of play, to the nearest whole frame.
constexpr int FramesIn(float seconds) {
    return int(seconds * 60 + 0.5f);
}

/// Runs `count` frames of `dt` seconds.
inline void Frames(rt::Engine& engine, int count, float dt = kFrameTime) {
    for (int i = 0; i < count; ++i)
        engine.Frame(dt);
}

/// Runs the frames of `seconds` of play.
inline void Seconds(rt::Engine& engine, float seconds) {
    Frames(engine, FramesIn(seconds));
}

} // namespace testkit

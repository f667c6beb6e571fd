#pragma once
// Steers the player for --autoplay: presses start, then runs triangular loops out of the home area and back,
// each in a new direction, so whole games can be played headless.

#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Engine;
class Joystick;
} // namespace rt

namespace Orvo {

class CharacterAreaCreator;

class PlayerBot {
public:
    /// One frame of steering (before Update).
    void Steer(rt::Engine& engine);

private:
    void Plan(rt::Engine& engine, rt::Vec3 from);
    void LeftArea(rt::Vec3 at);

    rt::Ref<CharacterAreaCreator> player_;
    rt::Ref<rt::Joystick> stick_;
    static constexpr int kLegs = 4;
    rt::Vec3 legs_[kLegs]{};
    int leg_ = kLegs;   ///< kLegs: no loop planned
    float heading_ = 0; ///< degrees
    int framesOnLeg_ = 0;
    rt::Vec3 home_{};
    rt::Vec3 lastInside_{}; ///< where the player last stood on its own area
    rt::Vec3 across_{};
    bool leftArea_ = false;
    /// Its own source, so that steering by the bot leaves the game's random draws as a replay of it sees
    /// them.
    rt::RandomSource random_;
    bool seeded_ = false;
};

} // namespace Orvo

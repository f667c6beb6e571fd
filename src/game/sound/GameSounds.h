#pragma once
// The game's sounds. It listens to the events the game already raises (state changes, area growth, rope
// cuts, eliminations, button presses) and watches the player's rope for posts it catches; the rules know
// nothing of it. One per level scene.

#include <cstddef>

#include "game/core/State.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Audio;
}

namespace Orvo {

struct AreaData;
class CharacterAreaCreator;
class CharacterLineHandler;
class CharacterWinLoseHandler;

/// Lets a sound through at most once per `interval` seconds; those in between are dropped, not queued.
class SoundRateLimit {
public:
    explicit SoundRateLimit(float interval) : interval_(interval) {}
    /// Advances the clock by `seconds`.
    void Tick(float seconds) { since_ += seconds; }
    /// True (and the clock restarts) when the interval has passed since the last sound let through.
    bool Allow();

private:
    float interval_;
    float since_ = 1e9f;
};

class GameSounds : public rt::Component {
public:
    /// Seconds between two post ticks at the least: a fast run around many posts ticks, it does not buzz.
    float tickInterval = 0.09f;
    /// Share of the field (percentage points) won in one capture for which the chime sounds an octave up.
    float chimeOctaveShare = 25.0f;
    /// Seconds from the end of a level to its sting, so the last cut or capture is heard first.
    float stingDelay = 0.35f;
    float tickVolume = 0.45f;
    float chimeVolume = 0.9f;
    float snapVolume = 0.9f;
    float fallVolume = 0.55f;
    float stingVolume = 0.8f;
    float tapVolume = 0.5f;

    /// Playback speed of the capture chime for `gained` percentage points: 1 for nothing, 2 at
    /// `octaveShare`, no higher.
    static float ChimePitch(float gained, float octaveShare);

    void Start() override;
    void Update() override;

private:
    void OnStateChanged(Core::State state);
    void OnAreaSizeChanged(const AreaData& data);
    void OnCut();
    void OnEliminated(CharacterWinLoseHandler* character);
    void OnButton();

    rt::Audio* audio_ = nullptr;
    rt::Ref<CharacterAreaCreator> player_;
    rt::Ref<CharacterLineHandler> playerRope_;
    float playerShare_ = -1; ///< the player's last share, percent; −1 before the first
    size_t caughtPosts_ = 0;
    SoundRateLimit ticks_{0.09f};
    Core::State state_ = Core::State::Start;
    const char* pendingSting_ = nullptr;
    float stingIn_ = 0;
};

} // namespace Orvo

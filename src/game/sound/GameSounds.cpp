/*
 * Turns game events into sounds. Start subscribes to the managers, collision handlers and buttons
 * it finds in the scene, and their handlers play at once, except that OnStateChanged only sets up
 * the closing sting. Update counts that sting down and also compares the rope's post count with
 * the last one seen to play the tick. The state remembered from the events holds back ticks and
 * chimes outside play.
 */
#include "game/sound/GameSounds.h"

#include <algorithm>
#include <vector>

#include "game/areas/AreaData.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/PlayerWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/hud/RaceManager.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/assets/Registry.h"
#include "platform/audio/Audio.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace Orvo {

// The clock starts at 1e9 seconds, so the first sound passes. A refusal leaves it running: with an
// interval of 0.09, two frames of 0.05 after a sound reach 0.10 and let the next through.
bool SoundRateLimit::Allow() {
    if (since_ < interval_) return false;
    since_ = 0;
    return true;
}

float GameSounds::ChimePitch(float gained, float octaveShare) {
    // The negated comparisons also catch NaN, and a zero share never reaches the division. With a
    // share of 25, a gain of 12.5 gives 1.5 and a gain of 40 stops at 2.
    if (!(gained > 0) || !(octaveShare > 0)) return 1.0f;
    return 1.0f + std::min(gained / octaveShare, 1.0f);
}

void GameSounds::Start() {
    rt::Engine& engine = rt::Engine::Current();
    audio_ = &engine.Get<rt::Audio>();
    // The member was built with 0.09; this takes over the interval read from content.
    ticks_ = SoundRateLimit(tickInterval);
    if (auto* state = Core::StateHandler::Instance()) {
        // The event reports changes, so the state already in force is read here.
        state_ = state->GetCurrentState();
        state->OnStateChanged.Subscribe(this, &GameSounds::OnStateChanged);
    }
    if (auto* areas = AreasManager::Instance())
        areas->OnAreaSizeChanged.Subscribe(this, &GameSounds::OnAreaSizeChanged);
    if (auto* race = RaceManager::Instance())
        race->OnCharacterEliminated.Subscribe(this, &GameSounds::OnEliminated);
    for (auto* cut : engine.FindObjectsOfType<CharacterCollisionHandler>())
        cut->OnCut.Subscribe(this, &GameSounds::OnCut);
    for (auto* player : engine.FindObjectsOfType<PlayerWinLoseHandler>()) {
        player_ = player->GetComponent<CharacterAreaCreator>();
        playerRope_ = player->GetComponent<CharacterLineHandler>();
        break;
    }
    // Every button of the HUD, those of panels hidden now included.
    std::vector<rt::Button*> buttons;
    for (auto* canvas : engine.FindObjectsOfType<rt::Canvas>())
        canvas->gameObject().GetComponentsInChildren<rt::Button>(buttons, /*includeInactive*/ true);
    for (auto* button : buttons)
        button->onClick.Subscribe(this, &GameSounds::OnButton);
}

void GameSounds::Update() {
    float dt = rt::Time::deltaTime();
    ticks_.Tick(dt);
    // The subtraction is reached only while a sting is pending, so the countdown stands still
    // otherwise.
    if (pendingSting_ && (stingIn_ -= dt) <= 0) {
        audio_->Play(pendingSting_, stingVolume);
        pendingSting_ = nullptr;
    }
    // A post caught: the rope's list of touched posts grew. It empties when the rope is re-anchored.
    if (!playerRope_) return;
    size_t caught = playerRope_->stickedWrappers.size();
    // Allow comes last because it restarts the clock: growth outside play must not use up the
    // interval. Several posts caught in one frame give one tick.
    if (caught > caughtPosts_ && state_ == Core::State::Gameplay && ticks_.Allow())
        audio_->Play("tick", tickVolume);
    // Stored even when no tick was played, so a dropped catch is not sounded late, and a shorter
    // list lowers the mark for the next catch.
    caughtPosts_ = caught;
}

void GameSounds::OnStateChanged(Core::State state) {
    state_ = state;
    if (state == Core::State::Win || state == Core::State::Fail) {
        pendingSting_ = state == Core::State::Win ? "win" : "fail";
        stingIn_ = stingDelay;
    }
}

void GameSounds::OnAreaSizeChanged(const AreaData& data) {
    if (!player_ || data.areaCreator.Get() != player_.Get()) return;
    // Taken before the old share is overwritten. The first report is measured against the −1
    // marker, so its gain means nothing and is discarded below.
    float gained = data.areaPercentage - playerShare_;
    bool first = playerShare_ < 0;
    // Updated on losses too: a fall from 30 to 20 is silent, and a later rise to 25 chimes for 5.
    playerShare_ = data.areaPercentage;
    // The starting area is measured before play: no chime for it.
    if (first || gained <= 0 || state_ == Core::State::Start) return;
    audio_->Play("chime", chimeVolume, ChimePitch(gained, chimeOctaveShare));
}

void GameSounds::OnCut() {
    audio_->Play("snap", snapVolume);
}

void GameSounds::OnEliminated(CharacterWinLoseHandler*) {
    audio_->Play("fall", fallVolume);
}

void GameSounds::OnButton() {
    audio_->Play("tap", tapVolume);
}

RT_REGISTER_COMPONENT(GameSounds, [](rt::ContentReader& r, GameSounds& c) {
    r.Field("tickInterval", c.tickInterval);
    r.Field("chimeOctaveShare", c.chimeOctaveShare);
    r.Field("stingDelay", c.stingDelay);
    r.Field("tickVolume", c.tickVolume);
    r.Field("chimeVolume", c.chimeVolume);
    r.Field("snapVolume", c.snapVolume);
    r.Field("fallVolume", c.fallVolume);
    r.Field("stingVolume", c.stingVolume);
    r.Field("tapVolume", c.tapVolume);
});

} // namespace Orvo

#pragma once
// Whether the game is paused. A paused engine's frame advances nothing — no game time, no physics steps, no
// Start, Update, routines, tweens or LateUpdate — and only draws, so nothing is owed when play resumes. The
// app pauses it when the player looks away (page hidden, window minimised or unfocused, the pause key); the
// game's pause panel shows itself while it is paused and resumes it when the player asks.

#include "platform/runtime/Engine.h"
#include "platform/runtime/Event.h"

namespace rt {

class GamePause : public Subsystem {
public:
    explicit GamePause(Engine&) {}

    bool paused() const { return paused_; }
    /// Pauses (raising OnChanged(true)) unless already paused.
    void Pause() { Set(true); }
    /// Resumes (raising OnChanged(false)) unless already running.
    void Resume() { Set(false); }
    /// Raised on every change, with the new state.
    Event<bool> OnChanged;

private:
    void Set(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        OnChanged.Raise(paused);
    }
    bool paused_ = false;
};

} // namespace rt

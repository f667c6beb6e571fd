#pragma once
// Drives every tween of one engine in its frame step for tweens, by the frame's game time.

#include <memory>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/tween/TweenCore.h"

namespace rt {

class TweenRunner final : public Subsystem {
public:
    /// Adds itself to `engine.hooks.tweens`.
    explicit TweenRunner(Engine& engine);
    ~TweenRunner() override;

    /// Takes a new tween; it plays from the runner's next update (the same frame when made before step 7).
    void Add(std::shared_ptr<TweenCore> tween);
    /// Advances every playing tween by `dt` seconds; drops the ended, the killed and those whose target is
    /// gone.
    void Update(float dt);
    /// Kills the tweens whose target is `target`; returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    void KillAll(bool complete = false);
    /// Tweens still held (playing, paused or not yet started).
    size_t Count() const { return tweens_.size() + incoming_.size(); }

private:
    Engine& engine_;
    FrameHook::Handle hook_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> incoming_; ///< added since the last update began
};

} // namespace rt

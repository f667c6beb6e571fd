#pragma once
// Advances every enabled animator of one engine in the frame's animator step (after tweens), by game time.

#include <vector>

#include "platform/runtime/Engine.h"

namespace rt {

class Animator;

class AnimatorRunner final : public Subsystem {
public:
    /// Adds itself to `engine.hooks.animators`.
    explicit AnimatorRunner(Engine& engine);
    ~AnimatorRunner() override;

    /// Animators register while enabled.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Update(float dt);
    size_t Count() const { return animators_.size(); }

private:
    Engine& engine_;
    FrameHook::Handle hook_;
    std::vector<Animator*> animators_; ///< each removes itself in OnDisable, before it is freed
};

} // namespace rt

/*
 * Holds plain pointers to the registered animators and, from a hook in the engine's animators
 * step, advances the ones that are alive and enabled by that frame's delta time.
 */
#include "platform/anim/AnimatorRunner.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace rt {

AnimatorRunner::AnimatorRunner(Engine& engine) : engine_(engine) {
    animators_.reserve(16);
    hook_ = engine_.hooks.animators.Add([this] { Update(engine_.time.deltaTime); });
}

AnimatorRunner::~AnimatorRunner() = default;

void AnimatorRunner::Add(Animator& animator) {
    // A repeated Add changes nothing, so no animator is advanced twice in one update.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorRunner::Remove(Animator& animator) {
    std::erase(animators_, &animator);
}

void AnimatorRunner::Update(float dt) {
    // Advancing calls no game code, so the list cannot change under the loop.
    for (Animator* a : animators_)
        if (a->IsAlive() && a->isActiveAndEnabled()) a->Advance(dt);
}

} // namespace rt

/*
 * Shares ownership of the tweens played on one engine and steps them each time its tween hook
 * fires. Add only queues; Update merges the queue, steps what is playing and then drops what has
 * ended, so a tween added by a callback waits for the next update.
 */
#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <iterator>

namespace rt {

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {
    tweens_.reserve(64);
    incoming_.reserve(64);
    hook_ = engine_.hooks.tweens.Add([this] { Update(engine_.time.deltaTime); });
}

TweenRunner::~TweenRunner() = default;

void TweenRunner::Add(std::shared_ptr<TweenCore> tween) {
    if (tween) incoming_.push_back(std::move(tween));
}

void TweenRunner::Update(float dt) {
    tweens_.insert(tweens_.end(), std::make_move_iterator(incoming_.begin()),
                   std::make_move_iterator(incoming_.end()));
    incoming_.clear();
    // Callbacks may add tweens (they land in incoming_) or kill any tween (a flag): the list stays put.
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        TweenCore& t = *tweens_[i];
        // A nested tween is moved by its sequence; stepping it here as well would advance it
        // twice.
        if (!t.IsPlaying() || t.nested()) continue;
        t.Step(dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return !t->IsActive() || t->nested(); });
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    for (auto* list : {&tweens_, &incoming_})
        for (size_t i = 0; i < list->size(); ++i) {
            TweenCore& t = *(*list)[i];
            if (t.target() != target.Token().get() || !t.IsActive() || t.nested()) continue;
            // Only flags the tween; the next Update removes the entry.
            t.Kill(complete);
            ++killed;
        }
    return killed;
}

void TweenRunner::KillAll(bool complete) {
    for (auto* list : {&tweens_, &incoming_})
        for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i]->nested()) (*list)[i]->Kill(complete);
}

} // namespace rt

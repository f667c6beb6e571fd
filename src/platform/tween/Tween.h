#pragma once
// Tweens: animate a value over a duration with an ease, loops (Restart or Yoyo), punches, sequences and a
// completion callback. Every tween has a target object and dies with it: once the target is destroyed the
// tween stops without another write or callback. Tweens play by game time in the frame's tween step, starting
// in the frame they are made (when made before that step).
//
//   rt::Tween::ScaleY(transform(), 2, 0.25f).SetLoops(2, rt::LoopType::Yoyo);
//   seq = rt::Tween::Sequence(*this);
//   seq.Append(rt::Tween::ScaleX(t, 1.5f, 0.2f).SetLoops(2, rt::LoopType::Yoyo))
//      .Join(rt::Tween::ScaleZ(t, 1.5f, 0.2f).SetLoops(2, rt::LoopType::Yoyo));
//
// Value tweens ease with OutQuad unless told otherwise; sequences map their time linearly.

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

namespace rt {

/// A small value naming one tween; reads as inactive once the tween ended, was killed or lost its target.
/// A default handle names nothing and reads as inactive.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    bool IsActive() const { return core_ && core_->IsActive(); }
    /// Active and not paused.
    bool IsPlaying() const { return core_ && core_->IsPlaying(); }
    /// Stops the tween for good; with `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false) {
        if (core_) core_->Kill(complete);
    }
    void Pause() {
        if (core_) core_->paused = true;
    }
    void Play() {
        if (core_) core_->paused = false;
    }

    TweenHandle& SetEase(Ease ease) {
        if (core_) core_->ease = ease;
        return *this;
    }
    /// `loops` −1 loops for ever (inside a sequence: once).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (core_) core_->loops = loops == 0 ? 1 : loops, core_->loopType = type;
        return *this;
    }
    /// Runs once when the last loop ends, or on Kill(true); never after the target is destroyed.
    TweenHandle& OnComplete(std::function<void()> callback) {
        if (core_) core_->onComplete = std::move(callback);
        return *this;
    }

    /// Seconds of one loop, or of all loops.
    float Duration(bool includeLoops = true) const {
        return !core_ ? 0.0f : includeLoops ? float(core_->FullDuration()) : core_->duration;
    }
    /// Seconds played so far, loops included.
    float Elapsed() const { return core_ ? float(core_->position()) : 0.0f; }
    const std::shared_ptr<TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<TweenCore> core_;
};

/// A timeline of tweens and callbacks. Build it before it starts (in the frame it was made).
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceCore> core) : TweenHandle(std::move(core)) {}

    /// Adds `tween` at the end of the sequence.
    SequenceHandle& Append(const TweenHandle& tween) {
        if (auto* s = seq()) s->Append(tween.core());
        return *this;
    }
    /// Adds `tween` to run alongside the tween (or interval) appended last.
    SequenceHandle& Join(const TweenHandle& tween) {
        if (auto* s = seq()) s->Join(tween.core());
        return *this;
    }
    /// Adds `tween` starting at `seconds` from the sequence start.
    SequenceHandle& Insert(float seconds, const TweenHandle& tween) {
        if (auto* s = seq()) s->Insert(seconds, tween.core());
        return *this;
    }
    SequenceHandle& AppendInterval(float seconds) {
        if (auto* s = seq()) s->AppendInterval(seconds);
        return *this;
    }
    /// Runs `callback` when the sequence reaches its current end.
    SequenceHandle& AppendCallback(std::function<void()> callback) {
        if (auto* s = seq()) s->AppendCallback(std::move(callback));
        return *this;
    }
    SequenceHandle& InsertCallback(float seconds, std::function<void()> callback) {
        if (auto* s = seq()) s->InsertCallback(seconds, std::move(callback));
        return *this;
    }

    SequenceHandle& SetEase(Ease ease) {
        TweenHandle::SetEase(ease);
        return *this;
    }
    SequenceHandle& SetLoops(int loops, LoopType type = LoopType::Restart) {
        TweenHandle::SetLoops(loops, type);
        return *this;
    }
    SequenceHandle& OnComplete(std::function<void()> callback) {
        TweenHandle::OnComplete(std::move(callback));
        return *this;
    }

private:
    SequenceCore* seq() const { return static_cast<SequenceCore*>(core_.get()); }
};

namespace Tween {

/// Adds a made tween to the current engine's runner.
void Play(const std::shared_ptr<TweenCore>& tween);

/// Tweens any value (float, Vec2, Vec3, Rgba, Quat) from its value at the start to `to` over `seconds`.
template <class T>
TweenHandle To(const Object& target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T to, float seconds) {
    auto core = std::make_shared<ValueCore<T>>(target, std::move(getter), std::move(setter), to, seconds);
    Play(core);
    return TweenHandle(std::move(core));
}

/// Tweens a colour.
TweenHandle Color(const Object& target, std::function<Rgba()> getter, std::function<void(Rgba)> setter,
                  Rgba to, float seconds);
/// Tweens only the alpha of a colour; the other channels are read afresh on every write.
TweenHandle Fade(const Object& target, std::function<Rgba()> getter, std::function<void(Rgba)> setter,
                 float toAlpha, float seconds);

/// World position.
TweenHandle Move(Transform& transform, Vec3 to, float seconds);
TweenHandle LocalMove(Transform& transform, Vec3 to, float seconds);
TweenHandle LocalRotate(Transform& transform, Quat to, float seconds);
/// Local scale.
TweenHandle Scale(Transform& transform, Vec3 to, float seconds);
/// Uniform local scale.
TweenHandle Scale(Transform& transform, float to, float seconds);
/// One component of the local scale; the others are left to whatever else animates them.
TweenHandle ScaleX(Transform& transform, float to, float seconds);
TweenHandle ScaleY(Transform& transform, float to, float seconds);
TweenHandle ScaleZ(Transform& transform, float to, float seconds);

/// Shakes a value around its start: first out by `punch`, then back and forth, dying away, ending exactly at
/// the start. `vibrato`: swings per second; `elasticity` 0..1: how far a swing goes back past the start.
TweenHandle Punch(const Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                  Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
TweenHandle PunchScale(Transform& transform, Vec3 punch, float seconds, int vibrato = 10,
                       float elasticity = 1);

/// An empty sequence on `target`.
SequenceHandle Sequence(const Object& target);

/// Kills the tweens whose target is `target`; returns how many.
int KillTweensOf(const Object& target, bool complete = false);

} // namespace Tween
} // namespace rt

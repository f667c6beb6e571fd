#pragma once
// The tween objects behind the handles. A tween is a timeline of `loops` loops over one `duration`; a value,
// punch or sequence tween turns a point on it into writes. Every tween has a target object and never runs a
// setter or callback once that target is destroyed. Game code uses the handles and functions of Tween.h.

#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"
#include "platform/tween/Ease.h"

namespace rt {

enum class LoopType {
    Restart, ///< every loop runs from the start value to the end value
    Yoyo,    ///< odd loops run backwards, so an even count ends where it started
};

class TweenCore {
public:
    explicit TweenCore(const Object& target) : target_(target.Token()) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    float duration = 0; ///< seconds of one loop
    int loops = 1;      ///< number of loops; -1 loops for ever (once inside a sequence)
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool paused = false;
    std::function<void()> onComplete; ///< runs once, when the last loop ends (or on Kill(true))

    bool TargetAlive() const { return target_ && target_->object; }
    /// Not yet ended, killed, or left without its target.
    bool IsActive() const { return !killed_ && !complete_ && TargetAlive(); }
    bool IsPlaying() const { return IsActive() && !paused; }
    bool nested() const { return nested_; }
    const LifeToken* target() const { return target_.get(); }

    /// Seconds of all loops; infinite for endless loops.
    double FullDuration() const;
    /// Seconds elapsed on the timeline.
    double position() const { return position_; }

    /// Moves the timeline to `t` seconds and applies it; a forward move passes every loop end on the way.
    void MoveTo(double t);
    /// The runner's step: advances by `dt` seconds and completes at the end.
    void Step(float dt);
    /// Stops for good; with `complete` it first jumps to its end and runs OnComplete (if the target lives).
    void Kill(bool complete);

protected:
    /// Captures start values: the first time the timeline reaches the tween.
    virtual void Startup() {}
    /// Applies loop-local time `local` in 0..duration (already mirrored on backward yo-yo loops).
    virtual void Apply(float local) = 0;
    /// A Restart loop begins again.
    virtual void OnLoopRestart() {}
    virtual void OnFinished() {}

    void Complete();
    bool killed_ = false;
    bool complete_ = false;

private:
    friend class SequenceCore;
    long long LoopAt(double t) const;
    void Render(long long loop, double local);

    std::shared_ptr<LifeToken> target_;
    double position_ = 0;
    bool started_ = false;
    bool nested_ = false;
};

/// Interpolation without clamping, so overshooting eases overshoot.
inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
    return Vec3::LerpUnclamped(a, b, t);
}
inline Rgba TweenLerp(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Quat TweenLerp(Quat a, Quat b, float t) {
    return Quat::Slerp(a, b, t);
}

/// Tweens a value of type T read and written through a getter and a setter.
template <class T> class ValueCore final : public TweenCore {
public:
    ValueCore(const Object& target, std::function<T()> get, std::function<void(T)> set, T to, float seconds)
        : TweenCore(target), get_(std::move(get)), set_(std::move(set)), to_(to) {
        duration = seconds;
    }

protected:
    void Startup() override { from_ = get_(); }
    void Apply(float local) override {
        // The ends are written exactly, so a yo-yo returns to the very start value.
        if (local >= duration)
            set_(to_);
        else if (local <= 0)
            set_(from_);
        else
            set_(TweenLerp(from_, to_, EaseValue(ease, local / duration)));
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{};
    T to_;
};

/// A decaying oscillation around the start value that ends exactly at rest.
class PunchCore final : public TweenCore {
public:
    /// `punch`: the first offset; `vibrato`: oscillations per second; `elasticity` 0..1: how far each
    /// swing goes back past the start.
    PunchCore(const Object& target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch,
              float seconds, int vibrato, float elasticity);

protected:
    void Startup() override { start_ = get_(); }
    void Apply(float local) override;

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    Vec3 start_;
    std::vector<Vec3> offsets_; ///< offset from the start at the end of each swing; the last is zero
    std::vector<float> ends_;   ///< end time of each swing, seconds
};

/// Tweens and callbacks on one timeline. Appends run one after another, joins alongside the last appended.
class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(const Object& target) : TweenCore(target) { ease = Ease::Linear; }

    /// Each of these takes a tween not yet in a sequence; building is for before the sequence starts.
    void Append(const std::shared_ptr<TweenCore>& tween);
    void Join(const std::shared_ptr<TweenCore>& tween);
    void Insert(float at, const std::shared_ptr<TweenCore>& tween);
    void AppendInterval(float seconds);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(float at, std::function<void()> callback);

protected:
    void Apply(float local) override;
    void OnLoopRestart() override;
    void OnFinished() override;

private:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
    };
    bool Take(const std::shared_ptr<TweenCore>& tween);
    void Place(Item item);
    void Rewind(double t);

    std::vector<Item> items_; ///< by start time, then in order of adding
    double lastStart_ = 0;    ///< start of the tween or interval appended last, where joins go
    double time_ = -1;        ///< sequence time applied last; −1 before the first
    bool applying_ = false;
};

} // namespace rt

/*
 * Turns elapsed time into loop and loop-local time, and that into writes. Step advances the
 * position through MoveTo, which calls Render for each loop end passed and for the final point;
 * Render captures start values once, mirrors yo-yo loops and calls the subclass's Apply. A
 * sequence's Apply in turn drives its children with MoveTo and Complete, so they never need the
 * runner. Callbacks can kill a tween in the middle of a move, which is why the flags are tested
 * again after such calls.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

// ---------------------------------------------------------------- timeline

double TweenCore::FullDuration() const {
    // Endless loops of zero length count as 0 seconds, which keeps MoveTo's clamp finite.
    if (loops < 0) return duration > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return double(duration) * std::max(loops, 1);
}

// The clamp puts the very end into the last loop, not one beyond. With duration 0.5 and 2 loops, t
// = 1.0 gives floor 2, clamped to loop 1, and MoveTo derives local time 0.5: the end of that loop.
long long TweenCore::LoopAt(double t) const {
    long long last = loops < 0 ? std::numeric_limits<long long>::max() : std::max(loops, 1) - 1;
    if (duration <= 0) return loops < 0 ? 0 : last;
    auto l = static_cast<long long>(std::floor(t / duration));
    return std::clamp(l, 0LL, last);
}

void TweenCore::Render(long long loop, double local) {
    // Start values are taken at the first render, not at creation, so a tween placed late in a
    // sequence starts from what earlier ones left behind.
    if (!started_) {
        started_ = true;
        Startup();
    }
    if (loopType == LoopType::Yoyo && (loop & 1)) local = duration - local;
    Apply(float(local));
}

void TweenCore::MoveTo(double t) {
    t = std::clamp(t, 0.0, FullDuration());
    long long to = LoopAt(t);
    // With duration 1, a move from 0.9 to 2.2 renders the ends of loops 0 and 1, then loop 2 at
    // 0.2. A backward move goes straight to its point.
    if (t >= position_ || !started_) {
        // Loop ends are replayed one by one (sequence callbacks run in each), at most 64 per move.
        for (long long cur = std::max(LoopAt(position_), to - 64); cur < to; ++cur) {
            Render(cur, duration);
            if (killed_) return; // a callback on the way ended it
            if (loopType == LoopType::Restart) OnLoopRestart();
        }
    }
    // Set before the final render, so sequence callbacks run by it already read the new position.
    position_ = t;
    Render(to, duration > 0 ? t - double(to) * duration : 0.0);
}

void TweenCore::Complete() {
    if (complete_) return;
    // Set before any callback runs, so a Kill from inside one returns at once.
    complete_ = true;
    OnFinished();
    if (onComplete) {
        // Moved out first: the callback may set a new one on this tween.
        auto callback = std::move(onComplete);
        onComplete = nullptr;
        callback();
    }
}

void TweenCore::Step(float dt) {
    MoveTo(position_ + dt);
    // The move may have run sequence callbacks that killed this tween or destroyed its target.
    if (killed_ || !TargetAlive()) return;
    if (loops >= 0 && position_ >= FullDuration()) Complete();
}

void TweenCore::Kill(bool complete) {
    if (killed_ || complete_) return;
    if (complete && TargetAlive()) {
        if (loops < 0)
            Render(LoopAt(position_), duration); // the end of the loop under way
        else
            MoveTo(FullDuration());
        if (!killed_ && TargetAlive()) Complete();
    }
    // Also reached after Complete, so OnFinished can run twice for one tween and has to tolerate
    // that.
    killed_ = true;
    OnFinished();
}

// ---------------------------------------------------------------- punch

PunchCore::PunchCore(const Object& target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                     Vec3 punch, float seconds, int vibrato, float elasticity)
    : TweenCore(target), get_(std::move(get)), set_(std::move(set)) {
    duration = seconds;
    elasticity = Clamp01(elasticity);
    float strength = punch.Magnitude();
    // With vibrato 10, 0.5 seconds, a punch of length 1 and elasticity 1 there are 5 swings,
    // ending at offsets 1, -0.8, 0.6, -0.4 and 0. The minimum of 2 leaves room for one swing out
    // and one back.
    int swings = std::max(2, int(float(vibrato) * seconds));
    float decay = strength / float(swings);
    auto clampLength = [](Vec3 v, float length) {
        float m = v.Magnitude();
        return m > length && m > 0 ? v * (length / m) : v;
    };
    // Swing i lasts in proportion to i + 1: the oscillation slows as it dies out.
    float sum = float(swings) * float(swings + 1) / 2.0f;
    float end = 0;
    for (int i = 0; i < swings; ++i) {
        if (i == swings - 1)
            offsets_.push_back(Vec3{});
        else if (i == 0)
            offsets_.push_back(punch);
        else if (i % 2 == 1)
            offsets_.push_back(-clampLength(punch, strength * elasticity));
        else
            offsets_.push_back(clampLength(punch, strength));
        strength -= decay;
        end += seconds * float(i + 1) / sum;
        ends_.push_back(end);
    }
    // Pins the last end, which the running float sum may miss by rounding.
    ends_.back() = seconds;
}

void PunchCore::Apply(float local) {
    if (local >= duration || local <= 0) {
        set_(start_);
        return;
    }
    size_t i = 0;
    // Finds the swing containing `local`; the last one is the fallback. The ease then applies
    // within each swing, not across the whole punch.
    while (i + 1 < ends_.size() && ends_[i] < local)
        ++i;
    float begin = i ? ends_[i - 1] : 0.0f;
    Vec3 from = i ? offsets_[i - 1] : Vec3{};
    float span = ends_[i] - begin;
    float u = span > 0 ? (local - begin) / span : 1.0f;
    set_(start_ + TweenLerp(from, offsets_[i], EaseValue(ease, u)));
}

// ---------------------------------------------------------------- sequence

bool SequenceCore::Take(const std::shared_ptr<TweenCore>& tween) {
    // A refused tween is left as it was and stays with the runner. Additions during Apply are
    // refused because they would shift `items_` under its loop.
    if (!tween || tween.get() == this || tween->nested_ || applying_) return false;
    tween->nested_ = true;
    if (tween->loops < 0) tween->loops = 1; // an endless tween would never let the sequence go on
    return true;
}

void SequenceCore::Place(Item item) {
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    // The child's length is read once, here. Loops or duration changed on it afterwards do not
    // lengthen the sequence.
    double end = item.start + (item.tween ? item.tween->FullDuration() : 0.0);
    items_.insert(at, std::move(item));
    duration = std::max(duration, float(end));
}

void SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    if (!Take(tween)) return;
    // Taken before Place extends `duration`. After a first tween of 0.2 seconds, the next append
    // starts at 0.2, and a following Join does too.
    lastStart_ = duration;
    Place({duration, tween, nullptr});
}

void SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    if (!Take(tween)) return;
    Place({lastStart_, tween, nullptr});
}

void SequenceCore::Insert(float at, const std::shared_ptr<TweenCore>& tween) {
    if (!Take(tween)) return;
    lastStart_ = std::max(0.0f, at);
    Place({lastStart_, tween, nullptr});
}

void SequenceCore::AppendInterval(float seconds) {
    if (applying_) return;
    lastStart_ = duration; // a join after an interval starts with the interval
    duration += std::max(0.0f, seconds);
}

void SequenceCore::AppendCallback(std::function<void()> callback) {
    if (applying_ || !callback) return;
    // `lastStart_` is left alone, so a Join after a callback still runs alongside the preceding
    // tween or interval.
    Place({duration, nullptr, std::move(callback)});
}

void SequenceCore::InsertCallback(float at, std::function<void()> callback) {
    if (applying_ || !callback) return;
    Place({std::max(0.0f, at), nullptr, std::move(callback)});
}

void SequenceCore::Rewind(double t) {
    // Backwards, newest first, so tweens of one property end at the value the earliest one started from.
    for (size_t i = items_.size(); i-- > 0;) {
        TweenCore* c = items_[i].tween.get();
        if (!c || !c->started_ || c->killed_ || !c->TargetAlive()) continue;
        double ct = std::max(0.0, t - items_[i].start);
        if (c->position_ <= ct) continue;
        // Lets the child reach its end again. Its start values are kept, and its onComplete was
        // moved out by Complete, so that does not run again unless set anew.
        c->complete_ = false;
        c->MoveTo(ct);
    }
}

void SequenceCore::Apply(float local) {
    // The ease bends the sequence's own time; the clamp cuts off overshoot from the Back curves.
    double t = duration > 0
                   ? std::clamp(double(EaseValue(ease, local / duration)) * duration, 0.0, double(duration))
                   : 0.0;
    double prev = time_;
    time_ = t;
    // Going backwards, as in odd yo-yo loops, rewinds the children and runs none of the sequence's
    // callbacks.
    if (t < prev) {
        Rewind(t);
        return;
    }
    applying_ = true;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (killed_ || !TargetAlive()) break;
        Item& item = items_[i];
        if (item.start > t) break;
        if (item.callback) {
            // A callback at 0.5 fires on the step from 0.48 to 0.51 and not on the one after.
            if (prev < item.start) item.callback(); // −1 before the first apply, so time 0 counts
            continue;
        }
        TweenCore& c = *item.tween;
        if (c.killed_ || !c.TargetAlive()) continue; // its target is gone: skipped, never touched
        double full = c.FullDuration();
        // The `started_` test lets a zero-length child through once; without it, position 0 would
        // already count as its end.
        if (c.started_ && c.position_ >= full) continue; // already at its end
        c.MoveTo(t - item.start);
        if (!c.killed_ && c.position_ >= full) c.Complete();
    }
    applying_ = false;
}

void SequenceCore::OnLoopRestart() {
    // Without this, children standing at their ends would be skipped in the next loop.
    Rewind(0);
    time_ = -1; // callbacks run again in the next loop
}

void SequenceCore::OnFinished() {
    // Sets the flags directly, so the children's handles read inactive but no child callback runs.
    for (Item& item : items_)
        if (item.tween) {
            if (killed_)
                item.tween->killed_ = true;
            else
                item.tween->complete_ = true;
        }
}

} // namespace rt

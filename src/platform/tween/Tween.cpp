/*
 * Builds tween cores and hands them to the current engine's TweenRunner, which steps them from its
 * next update. The transform helpers only supply getter and setter lambdas; To, Punch and Sequence
 * make the core, queue it and return a handle. Runner and handle share that one core, so an ease,
 * loop count or callback set on the handle straight after the call is in place before the first
 * step.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenRunner.h"

namespace rt::Tween {

void Play(const std::shared_ptr<TweenCore>& tween) {
    Engine::Current().Get<TweenRunner>().Add(tween);
}

TweenHandle Color(const Object& target, std::function<Rgba()> getter, std::function<void(Rgba)> setter,
                  Rgba to, float seconds) {
    return To<Rgba>(target, std::move(getter), std::move(setter), to, seconds);
}

TweenHandle Fade(const Object& target, std::function<Rgba()> getter, std::function<void(Rgba)> setter,
                 float toAlpha, float seconds) {
    // The getter is copied, not moved, because both lambdas need it: one reads the start alpha,
    // the other fetches the current colour to put the new alpha into.
    auto get = [getter] { return getter().a; };
    auto set = [getter, setter](float a) { setter(getter().WithAlpha(a)); };
    return To<float>(target, std::move(get), std::move(set), toAlpha, seconds);
}

// Transform setters hold a raw pointer: a tween only writes while its target (the transform) lives.

TweenHandle Move(Transform& transform, Vec3 to, float seconds) {
    Transform* t = &transform;
    return To<Vec3>(
        transform, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, seconds);
}

TweenHandle LocalMove(Transform& transform, Vec3 to, float seconds) {
    Transform* t = &transform;
    return To<Vec3>(
        transform, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, to, seconds);
}

TweenHandle LocalRotate(Transform& transform, Quat to, float seconds) {
    Transform* t = &transform;
    return To<Quat>(
        transform, [t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); }, to, seconds);
}

TweenHandle Scale(Transform& transform, Vec3 to, float seconds) {
    Transform* t = &transform;
    return To<Vec3>(
        transform, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, to, seconds);
}

TweenHandle Scale(Transform& transform, float to, float seconds) {
    return Scale(transform, Vec3{to, to, to}, seconds);
}

namespace {
// The axis is a pointer to member fixed at compile time, so ScaleX, ScaleY and ScaleZ share one
// body.
template <float Vec3::*Axis> TweenHandle ScaleAxis(Transform& transform, float to, float seconds) {
    Transform* t = &transform;
    auto get = [t] { return t->localScale().*Axis; };
    auto set = [t](float v) {
        // The whole scale is read again for each write. With a copy kept from the start, a ScaleX
        // and a ScaleZ running together would undo each other's component.
        Vec3 s = t->localScale();
        s.*Axis = v;
        t->SetLocalScale(s);
    };
    return To<float>(transform, get, set, to, seconds);
}
} // namespace

TweenHandle ScaleX(Transform& transform, float to, float seconds) {
    return ScaleAxis<&Vec3::x>(transform, to, seconds);
}
TweenHandle ScaleY(Transform& transform, float to, float seconds) {
    return ScaleAxis<&Vec3::y>(transform, to, seconds);
}
TweenHandle ScaleZ(Transform& transform, float to, float seconds) {
    return ScaleAxis<&Vec3::z>(transform, to, seconds);
}

TweenHandle Punch(const Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                  Vec3 punch, float seconds, int vibrato, float elasticity) {
    auto core = std::make_shared<PunchCore>(target, std::move(getter), std::move(setter), punch, seconds,
                                            vibrato, elasticity);
    // Must come before the move below: the runner takes its own share of the pointer here, and a
    // moved-from, empty pointer would be ignored by TweenRunner::Add.
    Play(core);
    return TweenHandle(std::move(core));
}

TweenHandle PunchScale(Transform& transform, Vec3 punch, float seconds, int vibrato, float elasticity) {
    Transform* t = &transform;
    return Punch(
        transform, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, punch, seconds,
        vibrato, elasticity);
}

// The sequence itself is queued like any other tween. Tweens later put into it were queued by
// their own factory too, but joining marks them nested, and the runner then leaves their stepping
// to the sequence.
SequenceHandle Sequence(const Object& target) {
    auto core = std::make_shared<SequenceCore>(target);
    Play(core);
    return SequenceHandle(std::move(core));
}

int KillTweensOf(const Object& target, bool complete) {
    // Looked up with Find, whose result may be null; without a runner there is nothing to kill and
    // the count is 0.
    TweenRunner* runner = Engine::Current().Find<TweenRunner>();
    return runner ? runner->KillTweensOf(target, complete) : 0;
}

} // namespace rt::Tween

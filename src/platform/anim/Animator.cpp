/*
 * Runs a controller's states over time and writes the resulting pose onto scene nodes. Each
 * Advance binds if needed, moves the clocks, lets at most one transition start, then samples the
 * clips and writes the pose. Bind resolves names into index tables, so the work of a frame goes by
 * index from state to clip to channel to binding. A change of clips, controller or hierarchy has
 * to clear bound_, or those tables would point at the wrong entries. Parameter values sit in
 * values_, in the order of the controller's parameters, and are what the transition conditions
 * test.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorRunner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace rt {

using Type = AnimatorParameterType;

// The bindings are left out, so bound_ starts false and the copy finds its own nodes on its first
// Advance. The snapshot pose is not copied either, so a fade that leaves from one is not carried
// over: the copy then plays current_ alone, while an ordinary fade goes on from where it was.
Animator::Animator(const Animator& o)
    : Component(o), speed(o.speed), controller_(o.controller_), clips_(o.clips_), values_(o.values_),
      current_(o.current_), next_(o.next_), fading_(o.fading_ && !o.fromSnapshot_),
      fadeElapsed_(o.fadeElapsed_), fadeDuration_(o.fadeDuration_) {}

// ---------------------------------------------------------------- set-up

void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    // values_ must stay parallel to controller_->parameters: setters, getters and conditions use
    // one index for both.
    values_.clear();
    current_ = {};
    fading_ = fromSnapshot_ = false;
    // stateClip_ is indexed by the old controller's states, so the tables have to be rebuilt.
    bound_ = false;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back(p.defaultValue);
    if (!controller_->states.empty()) current_.state = controller_->defaultState;
}

void Animator::SetClips(std::vector<AnimationClipPtr> clips) {
    clips_ = std::move(clips);
    bound_ = false;
}

void Animator::AddClip(AnimationClipPtr clip) {
    if (!clip) return;
    clips_.push_back(std::move(clip));
    bound_ = false;
}

void Animator::Bind() {
    bound_ = true;
    bindings_.clear();
    stateClip_.clear();
    channelBinding_.clear();
    clipFirst_.clear();
    std::vector<std::string> names; // node name of each binding
    Transform& self = transform();
    for (const AnimationClipPtr& clip : clips_) {
        // Recorded for a null clip too, so that clipFirst_ keeps one entry per clip. With clips of
        // 3 and 2 channels it becomes {0, 3}, and channel 1 of the second clip is entry 3 + 1 = 4
        // of channelBinding_.
        clipFirst_.push_back(channelBinding_.size());
        if (!clip) continue;
        for (const AnimationChannel& ch : clip->channels) {
            // names and bindings_ grow together, so a position in one is valid in the other. For a
            // new name the distance to end() is already the index its binding will get.
            auto known = std::find(names.begin(), names.end(), ch.node);
            int index = int(known - names.begin());
            if (known == names.end()) {
                Transform* node = self.gameObject().name() == ch.node ? &self : self.Find(ch.node);
                if (!node) {
                    channelBinding_.push_back(-1); // the model has no such node: the channel is idle
                    continue;
                }
                names.push_back(ch.node);
                // The node's local transform at this moment becomes its rest pose, which Sample
                // uses wherever the playing clip has no channel for it.
                bindings_.push_back(
                    {node, {node->localPosition(), node->localRotation(), node->localScale()}});
            }
            // The flags add up over all clips, so one clip driving a path is enough to have it
            // written whichever state plays.
            Binding& b = bindings_[size_t(index)];
            b.t = b.t || ch.path == AnimationChannel::Path::Translation;
            b.r = b.r || ch.path == AnimationChannel::Path::Rotation;
            b.s = b.s || ch.path == AnimationChannel::Path::Scale;
            channelBinding_.push_back(index);
        }
    }
    if (controller_)
        for (const AnimatorState& s : controller_->states) {
            int found = -1;
            // The first clip of that name wins, as in StateLength's search by name, so both agree
            // on the length.
            for (size_t i = 0; i < clips_.size() && found < 0; ++i)
                if (clips_[i] && clips_[i]->name == s.clip) found = int(i);
            stateClip_.push_back(found);
        }
    // Sample and Write index these buffers by binding, so all four need the size of bindings_.
    for (auto* buffer : {&from_, &to_, &out_, &snapshot_})
        buffer->assign(bindings_.size(), Pose{});
}

// ---------------------------------------------------------------- parameters

int Animator::Param(std::string_view name) const {
    return controller_ ? controller_->FindParameter(name) : -1;
}

// A bool or trigger parameter is left unchanged. An int parameter keeps the whole part, cut toward
// zero: 2.9 is stored as 2 and -2.9 as -2.
void Animator::SetFloat(std::string_view name, float value) {
    int i = Param(name);
    if (i < 0) return;
    Type type = controller_->parameters[size_t(i)].type;
    if (type == Type::Float)
        values_[size_t(i)] = value;
    else if (type == Type::Int)
        values_[size_t(i)] = std::trunc(value);
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = Param(name);
    if (i < 0) return;
    Type type = controller_->parameters[size_t(i)].type;
    if (type == Type::Float || type == Type::Int) values_[size_t(i)] = float(value);
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Param(name);
    if (i < 0) return;
    Type type = controller_->parameters[size_t(i)].type;
    if (type == Type::Bool || type == Type::Trigger) values_[size_t(i)] = value ? 1.0f : 0.0f;
}

// Works through SetBool, so it also sets a plain bool parameter. That one then stays set, because
// Consume clears triggers only.
void Animator::SetTrigger(std::string_view name) {
    SetBool(name, true);
}

void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name);
    if (i < 0) return 0;
    Type type = controller_->parameters[size_t(i)].type;
    return type == Type::Float || type == Type::Int ? values_[size_t(i)] : 0.0f;
}

// Reads through GetFloat, so a float parameter at 2.7 gives 2 and a bool gives 0.
int Animator::GetInteger(std::string_view name) const {
    return int(GetFloat(name));
}

bool Animator::GetBool(std::string_view name) const {
    int i = Param(name);
    if (i < 0) return false;
    Type type = controller_->parameters[size_t(i)].type;
    return (type == Type::Bool || type == Type::Trigger) && values_[size_t(i)] != 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return Param(name) >= 0;
}

// ---------------------------------------------------------------- state machine

std::string_view Animator::CurrentStateName() const {
    if (!controller_ || current_.state < 0) return {};
    return controller_->states[size_t(current_.state)].name;
}

std::string_view Animator::NextStateName() const {
    if (!controller_ || !fading_) return {};
    return controller_->states[size_t(next_.state)].name;
}

// Length in seconds of the clip a state plays, or 0 when it has none. It also answers before Bind
// has run, which Play and CurrentNormalizedTime need when called ahead of the first Advance.
float Animator::StateLength(int state) const {
    if (!bound_ || state < 0 || size_t(state) >= stateClip_.size() || stateClip_[size_t(state)] < 0) {
        // Not bound yet: look the clip up by name.
        if (!controller_ || state < 0) return 0;
        for (const AnimationClipPtr& c : clips_)
            if (c && c->name == controller_->states[size_t(state)].clip) return c->duration;
        return 0;
    }
    return clips_[size_t(stateClip_[size_t(state)])]->duration;
}

// The time is not wrapped, so 5 s into a looping clip of 2 s gives 2.5.
float Animator::CurrentNormalizedTime() const {
    float length = StateLength(current_.state);
    return length > 0 ? current_.time / length : 0.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) return;
    // The start is given in clip lengths: 0.5 in a clip of 2 s starts at 1 s. The nodes take the
    // new pose at the next Advance.
    current_ = {s, normalizedTime * StateLength(s)};
    fading_ = fromSnapshot_ = false;
}

void Animator::CrossFade(std::string_view state, float seconds) {
    int s = controller_ ? controller_->FindState(state) : -1;
    if (s >= 0) Begin(s, seconds);
}

bool Animator::Holds(const AnimatorCondition& c) const {
    float v = values_[size_t(c.parameter)];
    switch (c.mode) {
    case AnimatorCondition::Mode::If:
        return v != 0;
    case AnimatorCondition::Mode::IfNot:
        return v == 0;
    case AnimatorCondition::Mode::Greater:
        return v > c.threshold;
    case AnimatorCondition::Mode::Less:
        return v < c.threshold;
    case AnimatorCondition::Mode::Equals:
        // Values are stored as floats, so whole-number comparisons turn both sides into int first.
        return int(v) == int(c.threshold);
    case AnimatorCondition::Mode::NotEquals:
        return int(v) != int(c.threshold);
    }
    return false;
}

// True when the exit time, if there is one, has been reached and all conditions hold. For a
// looping clip of 2 s at 3.6 s, n is 1.8; an exit time of 0.75 is met because the fraction 0.8 is
// past it, while an exit time of 2 has to wait for n itself to get there.
bool Animator::Ready(const AnimatorTransition& t) const {
    if (t.hasExitTime) {
        float length = StateLength(current_.state);
        float n = length > 0 ? current_.time / length : t.exitTime; // no clip: nothing to wait for
        bool loops = current_.state >= 0 && controller_->states[size_t(current_.state)].loop;
        // A looping state below 1 offers its exit once in every pass, from that point of the pass on.
        bool reached = loops && t.exitTime < 1 ? n - std::floor(n) >= t.exitTime : n >= t.exitTime;
        if (!reached) return false;
    }
    for (const AnimatorCondition& c : t.conditions)
        if (!Holds(c)) return false;
    return true;
}

// Clears the triggers this transition tests, so that one SetTrigger causes one move. Bools and
// numbers keep their values.
void Animator::Consume(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[size_t(c.parameter)].type == Type::Trigger)
            values_[size_t(c.parameter)] = 0;
}

void Animator::Take(const AnimatorTransition& t) {
    Consume(t);
    Begin(t.to, t.duration);
}

void Animator::Begin(int state, float seconds) {
    if (seconds <= 0) {
        current_ = {state, 0};
        fading_ = fromSnapshot_ = false;
        return;
    }
    // A fade cut short leaves from the pose it had reached.
    fromSnapshot_ = fading_;
    // out_ still holds the last blend that was written, so the new fade starts without a jump.
    // fromSnapshot_ has to read fading_ before it is set to true below.
    if (fromSnapshot_) snapshot_ = out_;
    next_ = {state, 0};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
}

void Animator::Advance(float seconds) {
    if (!controller_ || controller_->states.empty()) return;
    if (!bound_) Bind();
    const auto& states = controller_->states;
    if (current_.state < 0) current_ = {controller_->defaultState, 0};
    // The animator's speed scales the fade as well as the clips, while a state's own speed scales
    // its clip time only. At speed 2, a frame of 0.1 s moves a fade on by 0.2 s.
    float step = seconds * speed;
    current_.time += step * states[size_t(current_.state)].speed;
    if (fading_) {
        next_.time += step * states[size_t(next_.state)].speed;
        fadeElapsed_ += step;
        if (fadeElapsed_ >= fadeDuration_) {
            // next_ has been running since the fade began, so its clip carries on from there
            // instead of restarting.
            current_ = next_;
            fading_ = fromSnapshot_ = false;
        }
    }

    // At most one transition a frame: Any State first, then the current state's (not during a fade).
    const auto& transitions = controller_->transitions;
    // The state playback will end up in, which is what a transition to self has to be compared
    // with during a fade.
    int heading = fading_ ? next_.state : current_.state;
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& t : transitions) {
        if (t.from != AnimatorTransition::kAnyState || !Ready(t)) continue;
        if (!t.canTransitionToSelf && t.to == heading) {
            // Already where it leads: its triggers are spent, or they would fire it after a later move.
            Consume(t);
            continue;
        }
        taken = &t;
        break;
    }
    if (!taken && !fading_)
        for (const AnimatorTransition& t : transitions)
            if (t.from == current_.state && Ready(t)) {
                taken = &t;
                break;
            }
    // A fade begun here has weight 0 in the Write below, so this frame still shows the pose being
    // left.
    if (taken) Take(*taken);
    Write();
}

// ---------------------------------------------------------------- poses

void Animator::Sample(const Playing& p, std::vector<Pose>& out) const {
    // Start from the rest pose, so that a node moved by another state's clip returns to rest when
    // this clip does not animate it.
    for (size_t i = 0; i < bindings_.size(); ++i)
        out[i] = bindings_[i].rest;
    int c = p.state >= 0 ? stateClip_[size_t(p.state)] : -1;
    if (c < 0) return;
    const AnimationClip& clip = *clips_[size_t(c)];
    float length = clip.duration, t = 0;
    if (length > 0) {
        if (controller_->states[size_t(p.state)].loop) {
            // fmod keeps the sign of the time, so backward playback needs the shift: with a length
            // of 2 s, 5 becomes 1, and -0.5 becomes 1.5.
            t = std::fmod(p.time, length);
            if (t < 0) t += length;
        } else {
            t = std::clamp(p.time, 0.0f, length);
        }
    }
    size_t first = clipFirst_[size_t(c)];
    for (size_t k = 0; k < clip.channels.size(); ++k) {
        int b = channelBinding_[first + k];
        if (b < 0) continue;
        const AnimationChannel& ch = clip.channels[k];
        Pose& pose = out[size_t(b)];
        switch (ch.path) {
        case AnimationChannel::Path::Translation:
            pose.t = ch.SampleVec3(t);
            break;
        case AnimationChannel::Path::Rotation:
            pose.r = ch.SampleQuat(t);
            break;
        case AnimationChannel::Path::Scale:
            pose.s = ch.SampleVec3(t);
            break;
        }
    }
}

void Animator::Write() {
    if (bindings_.empty()) return;
    if (!fading_) {
        Sample(current_, out_);
    } else {
        // A snapshot replaces the outgoing clip, so that clip need not be sampled.
        if (!fromSnapshot_) Sample(current_, from_);
        const std::vector<Pose>& from = fromSnapshot_ ? snapshot_ : from_;
        Sample(next_, to_);
        // Share of the incoming pose: 0.1 s into a fade of 0.25 s gives 0.4.
        float w = Clamp01(fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0f);
        for (size_t i = 0; i < bindings_.size(); ++i) {
            out_[i].t = Vec3::Lerp(from[i].t, to_[i].t, w);
            out_[i].r = Quat::Slerp(from[i].r, to_[i].r, w);
            out_[i].s = Vec3::Lerp(from[i].s, to_[i].s, w);
        }
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        Transform* node = b.transform.Get();
        // The reference may no longer lead to a node; its binding keeps its place, since the
        // tables refer to bindings by index.
        if (!node) continue;
        if (b.t && b.r)
            node->SetLocalPositionAndRotation(out_[i].t, out_[i].r);
        else if (b.t)
            node->SetLocalPosition(out_[i].t);
        else if (b.r)
            node->SetLocalRotation(out_[i].r);
        if (b.s) node->SetLocalScale(out_[i].s);
    }
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
    gameObject().engine().Get<AnimatorRunner>().Add(*this);
}

void Animator::OnDisable() {
    if (auto* runner = gameObject().engine().Find<AnimatorRunner>()) runner->Remove(*this);
}

} // namespace rt

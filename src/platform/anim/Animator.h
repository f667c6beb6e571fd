#pragma once
// Plays an animator controller's state machine on the transforms under its object: parameters set by name,
// transitions taken on their conditions, node-animation clips sampled onto the nodes of the same names, with
// cross-fades between the outgoing and incoming poses. Advanced once per frame by the AnimatorRunner.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {

class Transform;

class Animator final : public Component {
public:
    Animator() = default;
    /// Copies controller, clips, parameter values and playback; the copy binds to its own hierarchy.
    Animator(const Animator& o);
    RT_CLONEABLE(Animator)

    /// Replaces the controller: parameters take their defaults and the default state starts.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }
    /// The clips states may name (usually all animations of the model).
    void SetClips(std::vector<AnimationClipPtr> clips);
    void AddClip(AnimationClipPtr clip);
    const std::vector<AnimationClipPtr>& clips() const { return clips_; }
    /// Finds the animated nodes again (after the hierarchy under the animator changed).
    void Rebind() { bound_ = false; }

    // Parameters by name. Unknown names are ignored (reads give 0 / false). A number set on a parameter of
    // the other numeric type is converted (an int 0 stops a float "Speed" too).
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    /// Sets a trigger; it stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    float speed = 1; ///< playback rate of every state

    /// The state playing (the one being left during a cross-fade); empty without a controller.
    std::string_view CurrentStateName() const;
    /// The state a cross-fade leads to; empty when none runs.
    std::string_view NextStateName() const;
    bool IsInTransition() const { return fading_; }
    /// Time of the current state in clip lengths (1 = one pass of its clip).
    float CurrentNormalizedTime() const;
    /// Jumps to a state at once, with no cross-fade; unknown names are ignored.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Cross-fades to a state over `seconds`.
    void CrossFade(std::string_view state, float seconds);

    /// Advances playback by `seconds`, takes at most one transition and writes the pose.
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        Vec3 t;
        Quat r;
        Vec3 s{1, 1, 1};
    };
    struct Binding {
        Ref<Transform> transform;
        Pose rest;
        bool t = false, r = false, s = false; ///< paths some clip animates
    };
    struct Playing {
        int state = -1;
        float time = 0; ///< seconds into the state's clip, before looping
    };

    void Bind();
    int Param(std::string_view name) const;
    float StateLength(int state) const;
    bool Holds(const AnimatorCondition& c) const;
    bool Ready(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    void Take(const AnimatorTransition& t);
    void Begin(int state, float seconds);
    void Sample(const Playing& p, std::vector<Pose>& out) const;
    void Write();

    AnimatorControllerPtr controller_;
    std::vector<AnimationClipPtr> clips_;
    std::vector<float> values_; ///< per controller parameter; ints and bools as floats

    // Playback.
    Playing current_, next_;
    bool fading_ = false;
    bool fromSnapshot_ = false; ///< the fade leaves the pose frozen when an earlier fade was cut short
    float fadeElapsed_ = 0, fadeDuration_ = 0;

    // Bindings, built on first use: the nodes, and for every clip which binding each channel drives.
    bool bound_ = false;
    std::vector<Binding> bindings_;
    std::vector<int> stateClip_;      ///< per state: index into clips_, or −1
    std::vector<int> channelBinding_; ///< per channel of every clip, clip after clip: binding or −1
    std::vector<size_t> clipFirst_;   ///< per clip: its first entry in channelBinding_
    std::vector<Pose> from_, to_, out_, snapshot_;
};

} // namespace rt

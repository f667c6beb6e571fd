/*
 * Checks animation from the sampling of one channel up to whole character models stepped by the
 * engine. The AnimationClip tests sample channels directly, while the AnimatorTest cases set
 * parameters on an Animator, advance the engine with Frames, and read the result back from the
 * node transforms and the state names. The AnimatorController tests parse controller JSON and need
 * no engine. Expected poses are worked out from frame counts at 60 frames a second, so an added or
 * removed frame changes the numbers that follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/Frames.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorRunner.h"
#include "platform/runtime/Engine.h"

using testkit::Frames;

using namespace rt;

namespace {

using Path = AnimationChannel::Path;
using Interp = AnimationChannel::Interpolation;

// Builds a channel from flat lists: translation and scale take three floats per key, rotation
// takes four in the order x, y, z, w. The list lengths are not compared here, and the short value
// list test relies on that.
AnimationChannel Channel(std::string node, Path path, std::vector<float> times, std::vector<float> values,
                         Interp interp = Interp::Linear) {
    AnimationChannel c;
    c.node = std::move(node);
    c.path = path;
    c.interpolation = interp;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

/// A clip holding the hips at `hips` for `seconds`.
AnimationClipPtr Hold(std::string name, Vec3 hips, float seconds, std::vector<AnimationChannel> more = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    // Two equal keys make the pose constant over the whole clip, so a test can tell from the hips'
    // position alone which state is playing, while the clip still has a length for looping and
    // exit times.
    clip->channels.push_back(
        Channel("Hips", Path::Translation, {0, seconds}, {hips.x, hips.y, hips.z, hips.x, hips.y, hips.z}));
    for (auto& c : more)
        clip->channels.push_back(std::move(c));
    // Comes after the last channel is added, since the duration is derived from the channels' key
    // times.
    clip->RecalculateDuration();
    return clip;
}

const Quat kArmUp = Quat::AngleAxis(90, Vec3{0, 0, 1});

/// A character model: Character / Hips / Arm, with the game's controller and one clip per state.
struct AnimatorTest : ::testing::Test {
    Engine engine;
    GameObject& model = engine.CreateObject("Character");
    GameObject& hips = engine.CreateObject("Hips", &model.transform());
    GameObject& arm = engine.CreateObject("Arm", &hips.transform());
    Animator& animator = model.AddComponent<Animator>();

    AnimatorTest() {
        animator.SetController(LoadAnimatorController(LASSOLAND_CONTENT_DIR "/animators/character.json"));
        Quat up = kArmUp;
        // Each state puts the hips somewhere else. The run clip is the one that also turns the
        // arm, so arm rotation shows how much of run is in the blended pose.
        animator.SetClips({Hold("idle", {0, 0, 0}, 1),
                           Hold("run", {1, 0, 0}, 0.5f,
                                {Channel("Arm", Path::Rotation, {0, 0.5f},
                                         {up.x, up.y, up.z, up.w, up.x, up.y, up.z, up.w})}),
                           Hold("cut", {0, 0, 2}, 0.5f), Hold("fall", {0, -1, 0}, 1),
                           Hold("win", {0, 2, 0}, 1), Hold("lose", {0, -2, 0}, 1)});
    }
    /// Frames until the animator settles in `state` (at most two seconds); false if it never does.
    bool SettleIn(std::string_view state) {
        for (int i = 0; i < 120; ++i) {
            // Tested before stepping, so a state that is already settled costs no frame. The name
            // alone is not enough: during a fade the pose is still a mixture, and the exact
            // position checks after this call would fail.
            if (animator.CurrentStateName() == state && !animator.IsInTransition()) return true;
            Frames(engine, 1);
        }
        return false;
    }
    Vec3 Hips() const { return hips.transform().localPosition(); }
};

TEST(AnimationClip, SamplesKeysLinearlyOrStepwise) {
    // Keys at 0, 1 and 2 s hold (0,0,0), (10,0,0) and (10,20,0). At 1.5 s the linear channel is
    // halfway through the second span, giving (10,10,0), while the stepped one still holds
    // (10,0,0). Times before the first key or after the last one take that key's value.
    AnimationChannel lin = Channel("N", Path::Translation, {0, 1, 2}, {0, 0, 0, 10, 0, 0, 10, 20, 0});
    AnimationChannel step = lin;
    step.interpolation = Interp::Step;
    struct Case {
        float t;
        Vec3 linear, stepped;
    } cases[] = {
        {-1, {0, 0, 0}, {0, 0, 0}},    {0, {0, 0, 0}, {0, 0, 0}},       {0.25f, {2.5f, 0, 0}, {0, 0, 0}},
        {1, {10, 0, 0}, {10, 0, 0}},   {1.5f, {10, 10, 0}, {10, 0, 0}}, {1.99f, {10, 19.8f, 0}, {10, 0, 0}},
        {2, {10, 20, 0}, {10, 20, 0}}, {5, {10, 20, 0}, {10, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Vec3 a = lin.SampleVec3(c.t), b = step.SampleVec3(c.t);
        EXPECT_NEAR((a - c.linear).Magnitude(), 0, 1e-4f);
        EXPECT_NEAR((b - c.stepped).Magnitude(), 0, 1e-4f);
    }

    // Rotations slerp: halfway between 0° and 90° about y is 45°, whatever the sign of the stored key.
    Quat q = Quat::AngleAxis(90, Vec3::Up());
    // A quaternion and its negation are the same rotation. The second key is stored negated, so
    // interpolation has to pick the shorter way round; blending the raw numbers would swing
    // through the long arc and miss 45°.
    AnimationChannel rot = Channel("N", Path::Rotation, {0, 1}, {0, 0, 0, 1, -q.x, -q.y, -q.z, -q.w});
    EXPECT_TRUE(rot.SampleQuat(0.5f) == Quat::AngleAxis(45, Vec3::Up()));
    EXPECT_NEAR(Quat::Angle(rot.SampleQuat(0.25f), Quat::Identity()), 22.5f, 0.01f);
}

// A time that is not a number (an infinite speed, a clip of no length) reads the first key; a channel with
// fewer values than keys samples only the keys it has values for. Neither reads outside its lists.
TEST(AnimationClip, NotANumberTimesAndShortValueListsStayInsideTheKeys) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    AnimationChannel lin = Channel("N", Path::Translation, {0, 1, 2}, {0, 0, 0, 10, 0, 0, 10, 20, 0});
    AnimationChannel step = lin;
    step.interpolation = Interp::Step;
    // NaN compares false with everything, so a key search built on comparisons can run off either
    // end of the list. Infinities are ordinary out-of-range times and clamp to the last or the
    // first key.
    for (const AnimationChannel* c : {&lin, &step}) {
        EXPECT_EQ(c->SampleVec3(nan), Vec3(0, 0, 0));
        EXPECT_EQ(c->SampleVec3(inf), Vec3(10, 20, 0));
        EXPECT_EQ(c->SampleVec3(-inf), Vec3(0, 0, 0));
    }
    Quat q = Quat::AngleAxis(90, Vec3::Up());
    // Three key times but eight floats, enough for two rotations. At 1.5 s the sample would need
    // the third key's value, so the second one is held instead.
    AnimationChannel rot = Channel("N", Path::Rotation, {0, 1, 2}, {0, 0, 0, 1, q.x, q.y, q.z, q.w});
    EXPECT_TRUE(rot.SampleQuat(nan) == Quat::Identity());
    EXPECT_TRUE(rot.SampleQuat(1.5f) == q) << "the third key has no value: the second holds";
    AnimationChannel shortList = Channel("N", Path::Scale, {0, 1, 2}, {1, 1, 1, 3, 3, 3});
    // Six floats cover two of the three scale keys, so a time past the end gives the second key's
    // value.
    EXPECT_EQ(shortList.SampleVec3(5), Vec3(3, 3, 3));
}

TEST_F(AnimatorTest, ClipPlaysOntoTheNodeOfItsName) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "idle";
    clip->channels.push_back(Channel("Hips", Path::Translation, {0, 1}, {0, 0, 0, 0, 1, 0}));
    clip->channels.push_back(Channel("Arm", Path::Scale, {0, 0.5f}, {1, 1, 1, 3, 3, 3}, Interp::Step));
    // No object has this name. The channel must be skipped without disturbing the two that do
    // bind.
    clip->channels.push_back(Channel("NoSuchNode", Path::Translation, {0, 1}, {5, 5, 5, 6, 6, 6}));
    clip->RecalculateDuration();
    animator.SetClips({clip});
    // 15 frames at 60 a second are 0.25 s. The hips rise one unit in one second, so y is 0.25. The
    // arm's step key at 0.5 s has not been reached, so its scale is still one.
    Frames(engine, 15); // 0.25 s
    EXPECT_NEAR(Hips().y, 0.25f, 1e-3f);
    EXPECT_EQ(arm.transform().localScale(), Vec3::One());
    // The frame counts add up: 15 + 18 = 33 frames, or 0.55 s, just past the step key.
    Frames(engine, 18); // 0.55 s
    EXPECT_EQ(arm.transform().localScale(), Vec3(3, 3, 3));
    // 66 frames are 1.1 s. The clip lasts 1 s, so playback wraps to 0.1 s and y is 0.1 again.
    Frames(engine, 33); // 1.1 s: idle loops
    EXPECT_NEAR(Hips().y, 0.1f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedThresholdSwitchesBetweenIdleAndRun) {
    Frames(engine, 1);
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    // Above zero but below the controller's threshold, so ten frames must pass without even
    // starting a fade.
    animator.SetFloat("Speed", 0.05f);
    Frames(engine, 10);
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_FALSE(animator.IsInTransition());
    animator.SetFloat("Speed", 4.0f); // squared speed of a running character
    ASSERT_TRUE(SettleIn("run"));
    // Exact comparison works because the fade is over and both keys of the clip hold the same
    // position.
    EXPECT_EQ(Hips(), Vec3(1, 0, 0));
    // SetInteger on a float parameter has to convert and store the value; if it were ignored,
    // Speed would stay at 4 and the character would keep running.
    animator.SetInteger("Speed", 0); // the int 0 a stopped character sets reaches the float parameter
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
    ASSERT_TRUE(SettleIn("idle"));
    EXPECT_EQ(Hips(), Vec3(0, 0, 0));
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionOnceAndIsConsumed) {
    Frames(engine, 1);
    animator.SetTrigger("Cut");
    // GetBool also reads triggers: true from SetTrigger until a transition takes the trigger,
    // false afterwards.
    EXPECT_TRUE(animator.GetBool("Cut"));
    Frames(engine, 1);
    // While a fade runs, the target is the next state and the current state is still the one being
    // left.
    EXPECT_EQ(animator.NextStateName(), "cut");
    EXPECT_FALSE(animator.GetBool("Cut"));
    int entries = 0;
    std::string_view last = "idle";
    for (int i = 0; i < 90; ++i) { // the cut plays once, then the character goes back to idle
        // The state being headed for counts from the first frame of a fade, so an entry is counted
        // once and not again when the fade ends. A trigger that was not consumed would start a
        // second cut within these 90 frames (1.5 s, against a clip of 0.5 s).
        std::string_view heading =
            animator.IsInTransition() ? animator.NextStateName() : animator.CurrentStateName();
        if (heading == "cut" && last != "cut") ++entries;
        last = heading;
        Frames(engine, 1);
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(animator.CurrentStateName(), "idle");

    // A fallen character stays down: neither a second Fall nor a Cut gets it up again.
    animator.SetTrigger("Fall");
    ASSERT_TRUE(SettleIn("fall"));
    animator.SetTrigger("Fall");
    animator.SetTrigger("Cut");
    // One second is enough for a wrongly accepted trigger to begin a fade and move the hips off
    // (0,-1,0).
    Frames(engine, 60);
    EXPECT_EQ(animator.CurrentStateName(), "fall");
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(Hips(), Vec3(0, -1, 0));
    // Being down is not a dead end: Lose still leads out of the fall state.
    animator.SetTrigger("Lose");
    ASSERT_TRUE(SettleIn("lose"));
}

TEST_F(AnimatorTest, CrossFadeBlendsTheOutgoingAndIncomingPoses) {
    Frames(engine, 1);
    animator.SetFloat("Speed", 4.0f);
    // The frame that starts the fade still shows the old pose at weight 0. The four frames after
    // it bring the weight to 4/9.
    Frames(engine, 1); // the fade to run starts here, 0.15 s = 9 frames
    ASSERT_TRUE(animator.IsInTransition());
    Frames(engine, 4);
    float w = 4.0f / 9.0f;
    // The hips go from x = 0 to x = 1, so x equals the weight, about 0.444. The idle clip has no
    // arm channel, so the arm turns from its rest rotation towards 90° and stands at 40°.
    EXPECT_NEAR(Hips().x, w, 1e-3f);
    EXPECT_NEAR(Quat::Angle(arm.transform().localRotation(), Quat::Identity()), 90 * w, 0.05f);

    // Cut short by a fall, the next fade starts from the pose reached, not from either clip.
    animator.SetTrigger("Fall");
    Frames(engine, 1); // the fall's fade (0.1 s = 6 frames) starts
    Frames(engine, 1);
    // The outgoing side is the pose frozen at x = 4/9 when the fall began. One frame into a fade
    // of six gives x = 4/9 · 5/6 ≈ 0.370 and y = -1/6 ≈ -0.167. Starting from the idle or the run
    // clip instead would give x = 0 or about 0.833.
    Vec3 expected = Vec3::Lerp({w, 0, 0}, {0, -1, 0}, 1.0f / 6.0f);
    EXPECT_NEAR((Hips() - expected).Magnitude(), 0, 1e-3f);
    ASSERT_TRUE(SettleIn("fall"));
    EXPECT_EQ(Hips(), Vec3(0, -1, 0));
}

TEST_F(AnimatorTest, DestroyedNodesAndAnimatorsAreLeftAlone) {
    animator.SetFloat("Speed", 4.0f);
    Frames(engine, 5);
    // From here on the arm reference must not be used. The animator already bound its channel to
    // this node, so it has to notice that the node is gone.
    engine.Destroy(arm); // the run clip animates it; the animator must not write there again
    Frames(engine, 30);
    EXPECT_EQ(animator.CurrentStateName(), "run");
    // Losing one animated node does not unregister the animator; destroying the model that owns it
    // does, which the count of 0 below shows.
    EXPECT_EQ(engine.Get<AnimatorRunner>().Count(), 1u);
    engine.Destroy(model);
    Frames(engine, 2);
    EXPECT_EQ(engine.Get<AnimatorRunner>().Count(), 0u);
}

TEST(AnimatorController, ErrorsNameTheFileAndThePathInIt) {
    // Puts the transition under test into a controller that is otherwise valid, with two
    // parameters and two states, so the reported error can come only from transitions[0].
    auto wrap = [](const std::string& transitions) {
        return R"({"parameters": [{"name": "Speed", "type": "float"}, {"name": "Cut", "type": "trigger"}],
                   "states": [{"name": "idle", "clip": "idle"}, {"name": "run", "clip": "run"}],
                   "transitions": [)" +
               transitions + "]}";
    };
    struct Case {
        std::string text, message;
    } cases[] = {
        {wrap(R"({"from": "idle", "to": "run", "conditions": [{"parameter": "Sped", "mode": "greater",
                  "threshold": 1}]})"),
         "c.json: transitions[0].conditions[0].parameter: unknown parameter 'Sped'"},
        {wrap(R"({"from": "idle", "to": "walk", "conditions": [{"parameter": "Cut"}]})"),
         "c.json: transitions[0].to: unknown state 'walk'"},
        {wrap(R"({"from": "any", "to": "run", "conditions": [{"parameter": "Cut", "mode": "greater",
                  "threshold": 1}]})"),
         "c.json: transitions[0].conditions[0].mode: mode 'greater' does not apply to parameter 'Cut'"},
        {wrap(R"({"from": "idle", "to": "run", "conditions": [{"parameter": "Speed", "mode": "less"}]})"),
         "c.json: transitions[0].conditions[0].threshold: missing"},
        {wrap(R"({"from": ["idle", 3], "to": "run", "conditions": [{"parameter": "Cut"}]})"),
         "c.json: transitions[0].from[1]: expected a state name"},
        {wrap(R"({"from": "idle", "to": "run"})"),
         "c.json: transitions[0]: a transition needs conditions or an exit time"},
        {wrap(R"({"from": "idle", "to": "run", "exitTime": 1, "fade": 1})"),
         "c.json: transitions[0].fade: unknown field"},
        {R"({"states": []})", "c.json: states: a controller needs at least one state"},
        {R"({"states": [{"name": "idle"}]})", "c.json: states[0].clip: missing"},
        {R"({"states": [{"name": "idle", "clip": "idle"}], "defaultState": "run"})",
         "c.json: defaultState: unknown state 'run'"},
        {R"({"states": [)", "c.json: malformed JSON"},
        // Numbers beyond a double, or beyond the float or integer they are read into.
        {R"({"states": [{"name": "idle", "clip": "idle", "speed": 1e390}]})", "c.json: malformed JSON"},
        {R"({"states": [{"name": "idle", "clip": "idle", "speed": 1e300}]})",
         "c.json: states[0].speed: number out of range"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 1e30}], "states": [{"name": "idle",
            "clip": "idle"}]})",
         "c.json: parameters[0].default: number out of range"},
        {wrap(R"({"from": "idle", "to": "run", "exitTime": 1e39})"),
         "c.json: transitions[0].exitTime: number out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ParseAnimatorController(c.text, "c.json");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 matches at the start of the string only, so this is a prefix
            // test. It lets a message carry more detail after the expected text, such as what the
            // JSON parser had to say.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // A file that cannot be opened is reported by an exception too, not by a null controller.
    EXPECT_THROW(LoadAnimatorController("/nonexistent/animators/x.json"), std::runtime_error);
}

TEST(AnimatorController, CharacterControllerDefinesEveryParameterTheGameSets) {
    AnimatorControllerPtr c = LoadAnimatorController(LASSOLAND_CONTENT_DIR "/animators/character.json");
    using T = AnimatorParameterType;
    std::pair<const char*, T> wanted[] = {{"Speed", T::Float},  {"IsInside", T::Bool}, {"Cut", T::Trigger},
                                          {"Fall", T::Trigger}, {"Win", T::Trigger},   {"Lose", T::Trigger},
                                          {"WinDance", T::Int}, {"LoseDance", T::Int}};
    for (auto [name, type] : wanted) {
        // FindParameter gives an index, negative when the name is unknown. The ASSERT stops the
        // test before a negative index is cast to size_t and used on the list.
        int i = c->FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->parameters[size_t(i)].type, type) << name;
    }
    for (const char* clip : {"idle", "run", "cut", "fall", "win", "lose"})
        EXPECT_GE(c->FindState(clip), 0) << clip;
    // defaultState is an index into states, not a name.
    EXPECT_EQ(c->states[size_t(c->defaultState)].name, "idle");
}

} // namespace

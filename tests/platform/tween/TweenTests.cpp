/*
 * Plays tweens and sequences through a live engine and checks the values they write, when their
 * callbacks run and how they end. The fixture supplies an engine, an object and its transform; a
 * test starts a tween on them or on a Holder, steps whole frames with Frames or Seconds, then
 * reads the value and the handle back. Checks on timing stop a little before and a little after an
 * expected end, because a tween moves on only when a frame runs. The last test needs no engine and
 * samples the ease curves directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/Frames.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

using testkit::Frames;
using testkit::kFrameTime;

using namespace rt;

namespace {

// Member order matters: object is created from engine and t is taken from object, so engine must
// stay declared first. Each test gets a fresh fixture, so scales and running tweens do not carry
// over from one test to the next.
struct TweenTest : ::testing::Test {
    Engine engine;
    GameObject& object = engine.CreateObject("Post");
    Transform& t = object.transform();
};

/// A float the tests can tween, on its own component so it can be destroyed.
struct Holder : Component {
    // Reached through getter and setter lambdas that hold a plain reference to the component.
    // Passing the Holder itself as the target is what ties the tween to its lifetime.
    float value = 0;
};

TEST_F(TweenTest, LoopsEndOnTheValueTheirTypeAndCountImply) {
    struct Case {
        // The scale starts at 1 and aims for 2. Restart finishes at 2 whatever the count; Yoyo
        // turns round on each loop, so two loops finish back at 1 and three at 2.
        int loops;
        LoopType type;
        float end;
    } cases[] = {
        {1, LoopType::Restart, 2}, {2, LoopType::Restart, 2}, {2, LoopType::Yoyo, 1}, {3, LoopType::Yoyo, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << " loops, yoyo " << (c.type == LoopType::Yoyo));
        // The case before may have left y at 2, which would then be the start value of this one.
        t.SetLocalScale(Vec3::One());
        TweenHandle h = Tween::ScaleY(t, 2, 0.25f).SetLoops(c.loops, c.type);
        EXPECT_FLOAT_EQ(h.Duration(), 0.25f * float(c.loops));
        // Stops 0.05 s short of the end, then steps 0.1 s past it: with two loops, 0.45 s and 0.55
        // s around an end at 0.5 s.
        testkit::Seconds(engine, 0.25f * float(c.loops) - 0.05f);
        EXPECT_TRUE(h.IsPlaying());
        testkit::Seconds(engine, 0.1f);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(t.localScale().y, c.end); // exact: the ends are written as given
        EXPECT_EQ(t.localScale().x, 1.0f);
    }
}

TEST_F(TweenTest, TwoLoopYoyoGoesUpThenBackToItsStart) {
    t.SetLocalScale({1, 0.5f, 1});
    // Linear easing lets the expected values be plain proportions. A loop takes 15 frames, so one
    // frame gives 0.5 + 1.5/15 = 0.6, and eight frames into the way back give 2 - 1.5 * 8/15 =
    // 1.2.
    TweenHandle h = Tween::ScaleY(t, 2, 0.25f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    Frames(engine, 1);
    EXPECT_NEAR(t.localScale().y, 0.5f + 1.5f * kFrameTime / 0.25f, 1e-4f); // plays in the frame it was made
    Frames(engine, 14);
    EXPECT_NEAR(t.localScale().y, 2.0f, 1e-3f);
    Frames(engine, 8);
    EXPECT_NEAR(t.localScale().y, 2.0f - 1.5f * 8 * kFrameTime / 0.25f, 1e-3f);
    testkit::Seconds(engine, 0.2f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(t.localScale(), Vec3(1, 0.5f, 1));
}

TEST_F(TweenTest, JoinedTweenRunsAlongsideTheAppendedOne) {
    bool done = false;
    SequenceHandle seq = Tween::Sequence(object);
    seq.Append(Tween::ScaleX(t, 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo))
        .Join(Tween::ScaleZ(t, 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo))
        .OnComplete([&] { done = true; });
    // Two loops of 0.2 s. The joined tween starts together with the appended one, so it adds
    // nothing to the length.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.4f);
    float peak = 1;
    // The sequence lasts 24 frames. The loop ends one frame early, after passing the peak at frame
    // 12, and the two frames that follow carry it over the end.
    for (int i = 0; i < 23; ++i) { // 0.383 s
        Frames(engine, 1);
        EXPECT_FLOAT_EQ(t.localScale().x, t.localScale().z);
        EXPECT_EQ(t.localScale().y, 1.0f);
        peak = std::max(peak, t.localScale().x);
    }
    EXPECT_NEAR(peak, 1.5f, 0.01f);
    EXPECT_TRUE(seq.IsPlaying());
    EXPECT_FALSE(done);
    Frames(engine, 2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(t.localScale(), Vec3::One());

    // A join after an interval runs alongside the interval.
    SequenceHandle wait = Tween::Sequence(object);
    // The joined tween is over at 0.1 s while the interval holds the sequence open until 0.3 s, so
    // at 0.15 s the scale is final and the sequence still plays.
    wait.AppendInterval(0.3f).Join(Tween::ScaleY(t, 2, 0.1f));
    testkit::Seconds(engine, 0.15f);
    EXPECT_EQ(t.localScale().y, 2.0f);
    EXPECT_TRUE(wait.IsPlaying());
}

TEST_F(TweenTest, SequenceRunsItsPartsOneAfterAnother) {
    Holder& h = object.AddComponent<Holder>();
    auto get = [&h] { return h.value; };
    auto set = [&h](float v) { h.value = v; };
    std::vector<double> events;
    auto at = [&](double dummy = 0) { events.push_back(engine.time.time + dummy); };

    SequenceHandle seq = Tween::Sequence(object);
    // Timeline: 0 to 10 until 0.5 s, a pause until 0.75 s where the callback runs, then on to 20
    // until 1.25 s.
    seq.Append(Tween::To<float>(h, get, set, 10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { at(); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { at(); })
        .Append(Tween::To<float>(h, get, set, 20, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { at(); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);

    testkit::Seconds(engine, 0.25f);
    EXPECT_NEAR(h.value, 5, 0.01f);
    testkit::Seconds(engine, 0.4f); // 0.65 s: in the interval
    EXPECT_EQ(h.value, 10.0f);
    testkit::Seconds(engine,
                     0.35f); // 1.0 s: halfway through the second, which starts from where the first ended
    // Half of the way from 10 to 20. Had the second tween taken its start value when the sequence
    // was built, it would run from 0 and show 10 here.
    EXPECT_NEAR(h.value, 15, 0.05f);
    testkit::Seconds(engine, 0.3f);
    EXPECT_EQ(h.value, 20.0f);
    ASSERT_EQ(events.size(), 3u);
    // Callbacks run inside a frame, so a recorded time may be off by up to one frame.
    EXPECT_NEAR(events[0], 0.5, kFrameTime);
    EXPECT_NEAR(events[1], 0.75, kFrameTime);
    EXPECT_NEAR(events[2], 1.25, kFrameTime);
}

TEST_F(TweenTest, LoopingSequenceReplaysFromTheStartEveryLoop) {
    Holder& h = object.AddComponent<Holder>();
    int callbacks = 0, completions = 0;
    SequenceHandle seq = Tween::Sequence(object);
    seq.AppendCallback([&] { ++callbacks; })
        .Append(Tween::To<float>(
                    h, [&h] { return h.value; }, [&h](float v) { h.value = v; }, 1, 0.2f)
                    .SetEase(Ease::Linear))
        .SetLoops(3)
        .OnComplete([&] { ++completions; });
    // At 0.3 s the value is 0.5 again, so the second loop runs from the original 0; starting from
    // the 1 that the first loop left would keep it at 1.
    testkit::Seconds(engine, 0.3f); // second loop, a half of the way
    EXPECT_EQ(callbacks, 2);
    EXPECT_NEAR(h.value, 0.5f, 0.01f);
    testkit::Seconds(engine, 0.4f);
    EXPECT_EQ(callbacks, 3);
    // OnComplete belongs to the sequence as a whole and runs once after the third loop, whereas
    // the callback inside it runs once per loop.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(h.value, 1.0f);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyAtRest) {
    const Vec3 rest{1, 1, 1};
    t.SetLocalScale(rest);
    TweenHandle h = Tween::PunchScale(t, Vec3{1, 1, 1}, 1.0f, 5, 1);
    float highest = 1, lowest = 1;
    int crossings = 0;
    float last = 0;
    for (int i = 0; i < 59; ++i) {
        Frames(engine, 1);
        float off = t.localScale().x - 1;
        highest = std::max(highest, t.localScale().x), lowest = std::min(lowest, t.localScale().x);
        // A negative product means the offset changed sign. Since last keeps the latest offset
        // that was not zero, a frame exactly at rest hides no crossing: 0.2, 0, -0.1 still counts
        // as one.
        if (off * last < 0) ++crossings;
        if (off != 0) last = off;
        EXPECT_FLOAT_EQ(t.localScale().x, t.localScale().y);
    }
    EXPECT_NEAR(highest, 2.0f, 0.02f); // out by the full punch first
    EXPECT_LT(lowest, 0.5f);           // then back past the start
    EXPECT_GE(crossings, 3);           // and to and fro, dying away
    EXPECT_TRUE(h.IsActive());
    Frames(engine, 2);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(t.localScale().ExactlyEquals(rest));
}

TEST_F(TweenTest, OnCompleteRunsExactlyOnce) {
    int ran = 0;
    TweenHandle h = Tween::ScaleX(t, 2, 0.1f).OnComplete([&] { ++ran; });
    testkit::Seconds(engine, 0.5f);
    h.Kill(true); // already ended: nothing more
    EXPECT_EQ(ran, 1);

    int killedRan = 0;
    TweenHandle k = Tween::ScaleX(t, 3, 1.0f).OnComplete([&] { ++killedRan; });
    Frames(engine, 3);
    k.Kill(true); // jumps to the end and completes
    EXPECT_EQ(killedRan, 1);
    EXPECT_EQ(t.localScale().x, 3.0f);
    k.Kill(true);
    // Runs longer than the tween's full second, so a tween that had survived the kill would
    // complete again and be counted.
    testkit::Seconds(engine, 1.5f);
    EXPECT_EQ(killedRan, 1);

    int plainKill = 0;
    TweenHandle p = Tween::ScaleX(t, 4, 1.0f).OnComplete([&] { ++plainKill; });
    Frames(engine, 3);
    p.Kill();
    testkit::Seconds(engine, 1.5f);
    EXPECT_EQ(plainKill, 0);
    EXPECT_FALSE(p.IsActive());
    // A plain Kill leaves the value where it was: three frames into a second-long move from 3 to
    // 4, still well short of the end.
    EXPECT_LT(t.localScale().x, 3.5f);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsWithoutTouchingIt) {
    GameObject& halo = engine.CreateObject("Halo");
    Holder& h = halo.AddComponent<Holder>();
    bool called = false;
    TweenHandle scale = Tween::ScaleY(halo.transform(), 3, 1.0f).OnComplete([&] { called = true; });
    TweenHandle value = Tween::To<float>(
        h, [&h] { return h.value; }, [&h](float v) { h.value = v; }, 1, 1.0f);
    Frames(engine, 5);
    engine.Destroy(halo); // freed at the end of this frame; the tweens must never write there again
    // The handles must read as inactive straight after Destroy, before another frame has run.
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(value.IsActive());
    testkit::Seconds(engine, 2.0f);
    EXPECT_FALSE(called);
    // Dead tweens must also leave the runner, not just stop writing.
    EXPECT_EQ(engine.Get<TweenRunner>().Count(), 0u);
}

TEST_F(TweenTest, SequenceSkipsAPartWhoseTargetIsGoneAndGoesOn) {
    GameObject& halo = engine.CreateObject("Halo");
    bool done = false;
    SequenceHandle seq = Tween::Sequence(object);
    seq.Append(Tween::Scale(halo.transform(), 0.75f, 1.0f)).Join(Tween::ScaleX(t, 2, 1.0f)).OnComplete([&] {
        done = true;
    });
    Frames(engine, 10);
    engine.Destroy(halo);
    // Ten frames plus one second outlast the 1 s sequence, so the surviving joined part reaches 2
    // although its neighbour's target is gone.
    testkit::Seconds(engine, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localScale().x, 2.0f);

    // Its own target gone, a sequence ends without its callbacks.
    GameObject& owner = engine.CreateObject("Owner");
    bool ran = false;
    SequenceHandle lost = Tween::Sequence(owner);
    lost.AppendInterval(0.5f).AppendCallback([&] { ran = true; });
    Frames(engine, 2);
    engine.Destroy(owner);
    testkit::Seconds(engine, 1.0f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(lost.IsActive());
}

TEST_F(TweenTest, FadeChangesOnlyTheAlpha) {
    Rgba colour{0.2f, 0.4f, 0.6f, 1};
    TweenHandle h = Tween::Fade(
        object, [&] { return colour; }, [&](Rgba c) { colour = c; }, 0, 0.75f);
    Frames(engine, 10);
    // The fade has to read the current colour at each step and replace just its alpha. Writing
    // back a colour remembered from the start would return r to 0.2.
    colour.r = 0.9f; // someone else recolours it meanwhile
    testkit::Seconds(engine, 1.0f);
    EXPECT_EQ(colour, Rgba(0.9f, 0.4f, 0.6f, 0));
    EXPECT_FALSE(h.IsActive());
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack,
                   Ease::OutBack, Ease::InOutBack, Ease::OutBounce}) {
        SCOPED_TRACE(int(e));
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f);
        // Sampling just inside the ends catches a curve that is right at exactly 0 and 1 but jumps
        // next to them.
        EXPECT_NEAR(EaseValue(e, 0.001f), 0.0f, 0.01f); // continuous at the ends
        EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, 0.01f);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f); // overshoots
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
}

} // namespace

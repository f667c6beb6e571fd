// Resumable routines: frame and game-time waits, and routines dying with their hosts.

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Routine.h"

using namespace rt_test;

namespace {

struct Host : rt::Component {};

/// Counts live instances, to see that a dropped routine's frame is freed.
struct Guard {
    static inline int alive = 0;
    Guard() { ++alive; }
    // An implicit copy would skip the increment yet still run the decrement, so copying is ruled
    // out.
    Guard(const Guard&) = delete;
    ~Guard() { --alive; }
};

// The routine keeps only a reference to the list, so the caller's vector must stay alive while the
// routine can resume. Three waits give four entries, the last one written after the loop.
rt::Routine Frames3(std::vector<long long>& seen) {
    for (int i = 0; i < 3; ++i) {
        seen.push_back(rt::Time::frameCount());
        co_await rt::NextFrame{};
    }
    seen.push_back(rt::Time::frameCount());
}

rt::Routine After(float seconds, std::vector<long long>& fired) {
    // Lives in the routine's own frame, so it goes when the body ends or when the engine drops the
    // routine in the middle of its wait.
    Guard g;
    co_await rt::Seconds{seconds};
    fired.push_back(rt::Time::frameCount());
}

} // namespace

TEST(Routine, NextFrameResumesOncePerFrameAndEnds) {
    rt::Engine e;
    Host& h = e.CreateObject("H").AddComponent<Host>();
    Frames(e, 2);
    std::vector<long long> seen;
    rt::StartCoroutine(h, Frames3(seen)); // runs at once up to its first wait
    EXPECT_EQ(seen, (std::vector<long long>{2}));
    // The count goes up once a frame is over: the first of these five frames still reads 2, the
    // number the routine began waiting in, so it resumes in the second, third and fourth, at 3, 4
    // and 5. The fifth finds nothing left to run.
    Frames(e, 5);
    EXPECT_EQ(seen, (std::vector<long long>{2, 3, 4, 5}));
    EXPECT_EQ(e.RunningRoutines(), 0u);
}

TEST(Routine, HalfASecondWaitRunsOnceThirtyFramesLater) {
    rt::Engine e;
    Host& h = e.CreateObject("H").AddComponent<Host>();
    Frames(e, 10);
    std::vector<long long> fired;
    rt::StartCoroutine(h, After(0.5f, fired));
    // These frames are numbered 10 to 38. The next one, 39, is the thirtieth and completes 30/60 =
    // 0.5 s.
    Frames(e, 29);
    EXPECT_TRUE(fired.empty());
    Frames(e, 1);
    EXPECT_EQ(fired, (std::vector<long long>{39})) << "at 60 Hz, 30 frames after it was started";
    Frames(e, 60);
    EXPECT_EQ(fired.size(), 1u) << "never twice";
    EXPECT_EQ(e.RunningRoutines(), 0u);
    EXPECT_EQ(Guard::alive, 0);
}

TEST(Routine, DiesWithItsHostEvenWhenTheHostGoesMidWait) {
    rt::Engine e;
    rt::GameObject& o = e.CreateObject("H");
    Host& h = o.AddComponent<Host>();
    Host& other = e.CreateObject("Other").AddComponent<Host>();
    std::vector<long long> fired, kept;
    rt::StartCoroutine(h, After(0.2f, fired));
    rt::StartCoroutine(h, After(0.0f, fired)); // due in the very next routine step
    // The control: 0.2 s is 12 frames at 60 Hz, so this one finishes well within the 30 frames run
    // below.
    rt::StartCoroutine(other, After(0.2f, kept));
    EXPECT_EQ(Guard::alive, 3);
    e.Destroy(o); // before any frame: the due one must not run either
    Frames(e, 30);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(Guard::alive, 0) << "the dropped routines' frames are freed";
    // Starting a routine on a destroyed host does nothing.
    rt::Ref<Host> gone = &other;
    e.Destroy(other);
    // No frame may run between the Destroy and this call, because the reference is used while the
    // component is still waiting to be freed.
    rt::StartCoroutine(other, After(0.0f, fired));
    Frames(e, 2);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(gone);
}

TEST(Routine, RoutineThatDestroysItsHostNeverResumesAgain) {
    rt::Engine e;
    Host& h = e.CreateObject("H").AddComponent<Host>();
    int steps = 0;
    // The lambda captures nothing and takes what it needs as parameters, since parameters are
    // stored in the routine's frame while captures would stay behind in the lambda object.
    auto body = [](Host& host, int& count) -> rt::Routine {
        ++count;
        co_await rt::NextFrame{};
        ++count;
        host.gameObject().engine().Destroy(host.gameObject());
        co_await rt::NextFrame{};
        ++count;
    };
    rt::StartCoroutine(h, body(h, steps));
    Frames(e, 5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(e.RunningRoutines(), 0u);
}

TEST(Routine, RoutinesStartedFromARoutineRunFromTheNextFrame) {
    rt::Engine e;
    Host& h = e.CreateObject("H").AddComponent<Host>();
    std::vector<long long> fired;
    auto spawner = [](Host& host, std::vector<long long>& out) -> rt::Routine {
        co_await rt::NextFrame{};
        // Many new routines grow the engine's list while it is being walked.
        for (int i = 0; i < 100; ++i)
            rt::StartCoroutine(host, After(0.0f, out));
    };
    rt::StartCoroutine(h, spawner(h, fired));
    Frames(e, 1);
    EXPECT_TRUE(fired.empty());
    Frames(e, 1);
    EXPECT_TRUE(fired.empty()) << "they were started in frame 1";
    Frames(e, 1);
    EXPECT_EQ(fired.size(), 100u);
    EXPECT_EQ(Guard::alive, 0);
}

TEST(Routines, AnExceptionInsideARoutineReachesTheFrameThatResumedIt) {
    rt::Engine engine;
    auto& host = engine.CreateObject("Host").AddComponent<rt::Component>();
    auto failing = []() -> rt::Routine {
        co_await rt::NextFrame{};
        // Thrown after the first wait, so it comes out of Frame and not out of StartCoroutine,
        // which runs the body up to that wait.
        throw std::runtime_error("broken content");
    };
    rt::StartCoroutine(host, failing());
    int thrown = 0;
    // The frames after the failing one must return normally, which shows that the routine is
    // dropped and not resumed again.
    for (int i = 0; i < 4; ++i) {
        try {
            engine.Frame(1 / 60.f);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "broken content");
            ++thrown;
        }
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(engine.RunningRoutines(), 0u);
}

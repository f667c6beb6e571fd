// The order of the lifecycle calls inside one frame and across frames, and the enable / active switches.

#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "platform/runtime/Routine.h"

using namespace rt_test;

namespace {

/// A probe that starts a routine in Start which logs once per frame.
struct Ticker : Probe {
    using Probe::Probe;
    void Start() override {
        Probe::Start();
        rt::StartCoroutine(*this, Tick());
    }
    rt::Routine Tick() {
        for (;;) {
            co_await rt::NextFrame{};
            Log("routine");
        }
    }
};

/// A probe that activates another object in its Start.
struct Activator : Probe {
    rt::GameObject* target = nullptr;
    Activator(Journal& j, std::string t, rt::GameObject& o) : Probe(j, std::move(t)), target(&o) {}
    void Start() override {
        Probe::Start();
        target->SetActive(true);
    }
};

} // namespace

TEST(Lifecycle, OneFrameRunsEveryPhaseInItsPlaceAndObjectsInCreationOrder) {
    Journal j;
    rt::Engine e;
    rt::FrameHook::Handle hooks[] = {
        e.hooks.physicsStep.Add([&] { j.Add("physics"); }), e.hooks.input.Add([&] { j.Add("input"); }),
        e.hooks.tweens.Add([&] { j.Add("tweens"); }), e.hooks.animators.Add([&] { j.Add("animators"); }),
        e.hooks.render.Add([&] { j.Add("render"); })};
    e.CreateObject("A").AddComponent<Ticker>(j, "A");
    e.CreateObject("B").AddComponent<Probe>(j, "B");
    EXPECT_EQ(j.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"})) << "at creation";

    e.Frame(kFrameTime); // 1/60 s: not yet a whole physics step
    EXPECT_EQ(j.Take(), (Lines{"A.Start", "B.Start", "input", "A.Update", "B.Update", "tweens", "animators",
                               "A.LateUpdate", "B.LateUpdate", "render"}));
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(),
              (Lines{"A.FixedUpdate", "B.FixedUpdate", "physics", "input", "A.Update", "B.Update",
                     "A.routine", "tweens", "animators", "A.LateUpdate", "B.LateUpdate", "render"}));
}

TEST(Lifecycle, FixedStepsAreTwoHundredthsWithTheirOwnDeltaTime) {
    Journal j;
    rt::Engine e;
    Probe& p = e.CreateObject("P").AddComponent<Probe>(j, "P");
    p.journal = nullptr;
    Frames(e, 60);
    EXPECT_EQ(p.fixedUpdates, 50) << "one second of 60 Hz frames holds 50 fixed steps";
    EXPECT_EQ(p.updates, 60);
    EXPECT_FLOAT_EQ(p.lastDelta, kFrameTime) << "Update sees the frame time";

    struct Case {
        float frameSeconds;
        int steps;
        double advances;
    } cases[] = {{0.1f, 5, 0.1}, {1.0f, 5, 0.1}, {0.04f, 2, 0.04}, {0.0f, 0, 0.0}};
    for (const Case& c : cases) {
        rt::Engine fresh;
        Probe& q = fresh.CreateObject("Q").AddComponent<Probe>(j, "Q");
        q.journal = nullptr;
        fresh.Frame(c.frameSeconds);
        EXPECT_EQ(q.fixedUpdates, c.steps) << c.frameSeconds;
        EXPECT_NEAR(fresh.time.time, c.advances, 1e-6) << "frame time is clamped to 0.1 s";
        EXPECT_FLOAT_EQ(q.lastDelta, float(c.advances)) << "Update sees the clamped frame time";
    }
    // Inside FixedUpdate deltaTime reads the step.
    struct StepProbe : rt::Component {
        float seen = -1;
        void FixedUpdate() override { seen = rt::Time::deltaTime(); }
    };
    rt::Engine f;
    auto& s = f.CreateObject("S").AddComponent<StepProbe>();
    f.Frame(0.05f);
    EXPECT_FLOAT_EQ(s.seen, 0.02f);
    EXPECT_FLOAT_EQ(f.time.deltaTime, 0.05f) << "and the frame time again after the steps";
}

TEST(Lifecycle, AComponentReadiedByAnotherStartStartsNextFrame) {
    // W waits ahead of the activator in creation order: made ready while the starts run, it starts in the
    // next frame's turn, and later frames start nothing more.
    Journal j;
    rt::Engine e;
    rt::GameObject& waiting = e.CreateObject("W");
    waiting.SetActive(false);
    waiting.AddComponent<Probe>(j, "W");
    e.CreateObject("A").AddComponent<Activator>(j, "A", waiting);
    e.Frame(kFrameTime);
    Lines first = j.Take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "W.Start"), 0);
    EXPECT_NE(std::find(first.begin(), first.end(), "W.Awake"), first.end());
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take()[0], "W.Start");
    e.Frame(kFrameTime);
    Lines third = j.Take();
    EXPECT_EQ(std::count_if(third.begin(), third.end(), [](const auto& l) { return l.ends_with("Start"); }),
              0);
}

TEST(Lifecycle, ComponentMadeDuringUpdateStartsNextFrameBeforeAnyUpdate) {
    Journal j;
    rt::Engine e;
    Probe& a = e.CreateObject("A").AddComponent<Probe>(j, "A");
    e.CreateObject("B").AddComponent<Probe>(j, "B");
    a.onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        e.CreateObject("C").AddComponent<Probe>(j, "C");
    };
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(),
              (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start", "A.Update",
                     "C.Awake", "C.OnEnable", "B.Update", "A.LateUpdate", "B.LateUpdate"}))
        << "C neither updates nor starts in the frame it was made";
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(), (Lines{"C.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",
                               "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
}

TEST(Lifecycle, SceneBuildAwakesObjectsInFileOrderOnlyAfterAllExist) {
    Journal j;
    rt::Engine e;
    struct Seer : Probe {
        using Probe::Probe;
        void Awake() override {
            Probe::Awake();
            // Every object of the scene already exists when the first one awakes.
            Log(gameObject().engine().FindByPath("Z") ? "sees Z" : "misses Z");
        }
    };
    e.SetSceneBuilder([&](rt::Engine& en, int) {
        en.CreateObject("X").AddComponent<Seer>(j, "X");
        rt::GameObject& y = en.CreateObject("Y");
        y.AddComponent<Probe>(j, "Y");
        en.CreateObject("YChild", &y.transform()).AddComponent<Probe>(j, "YChild");
        rt::GameObject& off = en.CreateObject("Off");
        off.SetActive(false);
        off.AddComponent<Probe>(j, "Off");
        en.CreateObject("Z").AddComponent<Probe>(j, "Z");
        j.Add("built");
    });
    e.LoadSceneNow(1);
    EXPECT_EQ(j.Take(), (Lines{"built", "X.Awake", "X.sees Z", "X.OnEnable", "Y.Awake", "Y.OnEnable",
                               "YChild.Awake", "YChild.OnEnable", "Z.Awake", "Z.OnEnable"}))
        << "an inactive object is not awoken";
    e.Frame(kFrameTime);
    Lines frame = j.Take();
    EXPECT_EQ(Lines(frame.begin(), frame.begin() + 4),
              (Lines{"X.Start", "Y.Start", "YChild.Start", "Z.Start"}));
    e.FindByPath("Off")->SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"Off.Awake", "Off.OnEnable"}));
}

TEST(Lifecycle, EnableAndActiveSwitchesCallOnEnableAndOnDisableOnce) {
    Journal j;
    rt::Engine e;
    rt::GameObject& parent = e.CreateObject("P");
    rt::GameObject& child = e.CreateObject("C", &parent.transform());
    Probe& p = child.AddComponent<Probe>(j, "C");
    e.Frame(kFrameTime);
    j.Take();

    parent.SetActive(false);
    parent.SetActive(false);
    child.SetActive(false); // already inactive in the hierarchy: no call
    EXPECT_EQ(j.Take(), (Lines{"C.OnDisable"}));
    e.Frame(kFrameTime);
    EXPECT_TRUE(j.Take().empty()) << "no hooks while inactive";
    parent.SetActive(true); // the child is still switched off itself
    EXPECT_TRUE(j.Take().empty());
    child.SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"C.OnEnable"}));

    p.SetEnabled(false);
    p.SetEnabled(false);
    EXPECT_EQ(j.Take(), (Lines{"C.OnDisable"}));
    e.Frame(kFrameTime);
    EXPECT_TRUE(j.Take().empty()) << "a disabled component gets no Update";
    parent.SetActive(false);
    p.SetEnabled(true); // enabled while its object is inactive: OnEnable waits for activation
    EXPECT_TRUE(j.Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"C.OnEnable"}));
}

TEST(Lifecycle, InactiveAtCreationAwakesOnActivationAndStartsNextFrame) {
    Journal j;
    rt::Engine e;
    rt::GameObject& o = e.CreateObject("O");
    o.SetActive(false);
    Probe& p = o.AddComponent<Probe>(j, "O");
    e.Frame(kFrameTime);
    EXPECT_TRUE(j.Take().empty());
    o.SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"O.Awake", "O.OnEnable"}));
    // A component disabled before it ever started starts when it is enabled.
    Probe& q = o.AddComponent<Probe>(j, "Q");
    q.SetEnabled(false);
    j.Take();
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take()[0], "O.Start");
    q.SetEnabled(true);
    j.Take();
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take()[0], "Q.Start");
    EXPECT_EQ(p.updates, 2);
}

TEST(Lifecycle, SwitchesDuringAPassTakeEffectAtEachComponentsTurn) {
    // Each phase calls whoever runs when its turn in creation order comes: a component switched on behind the
    // one being called runs in this pass, one switched on before it waits for the next frame.
    Journal j;
    rt::Engine e;
    Probe& a = e.CreateObject("A").AddComponent<Probe>(j, "A");
    Probe& b = e.CreateObject("B").AddComponent<Probe>(j, "B");
    rt::GameObject& holder = e.CreateObject("H");
    Probe& c = e.CreateObject("C").AddComponent<Probe>(j, "C");
    Probe& d = e.CreateObject("D").AddComponent<Probe>(j, "D");
    e.Frame(kFrameTime);
    a.SetEnabled(false);
    d.SetEnabled(false);
    j.Take();

    b.onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        a.SetEnabled(true);  // before B: next frame
        d.SetEnabled(true);  // after B: this pass
        c.SetEnabled(false); // after B: skipped in this pass
    };
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(), (Lines{"B.FixedUpdate", "C.FixedUpdate", "B.Update", "A.OnEnable", "D.OnEnable",
                               "C.OnDisable", "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"}));

    // Going under an inactive parent stops the hooks (without OnDisable), and coming back resumes them.
    holder.SetActive(false);
    c.SetEnabled(true);
    j.Take();
    d.transform().SetParent(&holder.transform());
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "B.Update",
                               "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
    d.transform().SetParent(nullptr);
    b.onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        e.Destroy(c.gameObject()); // destroyed behind B: no more hooks
    };
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate", "A.Update",
                               "B.Update", "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate",
                               "C.OnDisable", "C.OnDestroy", "C.freed"}));
}

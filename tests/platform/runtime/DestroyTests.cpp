// Deferred destruction: absent at once, OnDisable / OnDestroy at the end of the frame, freed after.

#include <gtest/gtest.h>

#include "Probe.h"

using namespace rt_test;

TEST(Destroy, ReadsAbsentAtOnceAndIsTornDownAtTheEndOfTheFrame) {
    // Declared before the engine and therefore destroyed after it, so the probes never outlive the
    // journal they were given.
    Journal j;
    rt::Engine e;
    Probe& killer = e.CreateObject("K").AddComponent<Probe>(j, "K");
    rt::GameObject& victim = e.CreateObject("V");
    rt::Ref<Probe> ref = &victim.AddComponent<Probe>(j, "V");
    rt::Ref<Probe> childRef = &e.CreateObject("VChild", &victim.transform()).AddComponent<Probe>(j, "VChild");
    rt::Ref<rt::GameObject> objRef = &victim;
    e.Frame(kFrameTime);
    // Empties the journal of the start-up hooks, so the list compared below holds the second frame
    // alone.
    j.Take();
    size_t objects = e.ObjectCount();

    killer.onUpdate = [&](Probe& self) {
        // Runs once: after the destroy objRef is empty and must not be dereferenced again.
        self.onUpdate = nullptr;
        e.Destroy(*objRef);
        EXPECT_FALSE(ref) << "absent through every Ref at once";
        EXPECT_FALSE(childRef) << "children go with their parent";
        EXPECT_FALSE(objRef);
        EXPECT_EQ(e.FindObjectOfType<Probe>(), &self);
        EXPECT_EQ(e.FindByPath("V"), nullptr);
        // Goes through the plain reference because objRef already reads as empty; the object's
        // memory stays valid until the end of the frame.
        e.Destroy(victim); // a second time changes nothing
    };
    e.Frame(kFrameTime);
    // K was created first, so its Update destroys V before V's turn: V and VChild get the
    // FixedUpdate that precedes it, but no Update or LateUpdate. The parent's teardown comes
    // before the child's, and both are finished before either is freed.
    EXPECT_EQ(j.Take(), (Lines{"K.FixedUpdate", "V.FixedUpdate", "VChild.FixedUpdate", "K.Update",
                               "K.LateUpdate", "V.OnDisable", "V.OnDestroy", "VChild.OnDisable",
                               "VChild.OnDestroy", "V.freed", "VChild.freed"}))
        << "no hooks after Destroy, teardown after LateUpdate, memory freed last";
    EXPECT_EQ(e.ObjectCount(), objects - 2);
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
    Journal j;
    rt::Engine e;
    rt::GameObject& o = e.CreateObject("O");
    Probe& p = o.AddComponent<Probe>(j, "P");
    rt::Ref<Probe> ref = &p;
    // No frame has run yet: Awake and OnEnable came with AddComponent, while Start was still
    // pending and is dropped.
    e.Destroy(p);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    e.Frame(kFrameTime);
    EXPECT_EQ(j.Take(), (Lines{"P.Awake", "P.OnEnable", "P.OnDisable", "P.OnDestroy", "P.freed"}))
        << "never started, never updated";
    EXPECT_TRUE(o.IsAlive());
    EXPECT_EQ(o.components().size(), 1u) << "only the transform is left";
}

TEST(Destroy, EachComponentIsTornDownOnceWhateverTheOrderOfDestroys) {
    Journal j;
    rt::Engine e;
    rt::GameObject& parent = e.CreateObject("P");
    parent.AddComponent<Probe>(j, "P");
    rt::GameObject& child = e.CreateObject("C", &parent.transform());
    child.AddComponent<Probe>(j, "C");
    rt::GameObject& loner = e.CreateObject("L");
    Probe& l = loner.AddComponent<Probe>(j, "L");
    // A disabled component gets OnDestroy but no second OnDisable.
    l.SetEnabled(false);
    e.Frame(kFrameTime);
    // Also discards the L.OnDisable caused by SetEnabled, so the count of 0 below means that
    // teardown adds no other.
    j.Take();

    // C is now reached twice, directly and as a child of P, yet must be torn down once.
    e.Destroy(child); // the child first, then its parent in the same frame
    e.Destroy(parent);
    e.Destroy(l); // the component, then its object
    e.Destroy(loner);
    e.Frame(kFrameTime);
    Lines got = j.Take();
    // Counts lines instead of comparing the whole list, so the order among the objects is left
    // open.
    for (const char* line :
         {"P.OnDestroy", "C.OnDestroy", "C.OnDisable", "P.OnDisable", "L.OnDestroy", "C.freed"})
        EXPECT_EQ(std::count(got.begin(), got.end(), line), 1) << line;
    EXPECT_EQ(std::count(got.begin(), got.end(), "L.OnDisable"), 0);
    EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST(Destroy, OnDestroyMayDestroyMoreAndItIsFreedInTheSameFrame) {
    Journal j;
    rt::Engine e;
    struct Chain : Probe {
        using Probe::Probe;
        rt::Ref<rt::GameObject> next;
        void OnDestroy() override {
            // Logs A.OnDestroy before the next object is destroyed.
            Probe::OnDestroy();
            // The component's object and engine must still be reachable inside OnDestroy. The Ref
            // test skips a next that is unset or already destroyed.
            if (next) gameObject().engine().Destroy(*next);
        }
    };
    rt::GameObject& a = e.CreateObject("A");
    rt::GameObject& b = e.CreateObject("B");
    a.AddComponent<Chain>(j, "A").next = &b;
    b.AddComponent<Probe>(j, "B");
    j.Take();
    e.Destroy(a);
    e.Frame(kFrameTime);
    EXPECT_EQ(e.ObjectCount(), 0u);
    Lines got = j.Take();
    // Keeps got.end() - 6 below from pointing before the start of the list.
    ASSERT_GE(got.size(), 6u);
    // Only the tail is compared, since B is alive until A's teardown and its ordinary hooks come
    // earlier in the frame. A is freed before B's teardown starts: B was destroyed during teardown
    // and goes in a further round.
    EXPECT_EQ(Lines(got.end() - 6, got.end()),
              (Lines{"A.OnDisable", "A.OnDestroy", "A.freed", "B.OnDisable", "B.OnDestroy", "B.freed"}))
        << "B is torn down before it is freed";
}

TEST(Destroy, ComponentAddedToADestroyedObjectIsAbsentAndNeverRuns) {
    Journal j;
    rt::Engine e;
    rt::GameObject& o = e.CreateObject("O");
    e.Destroy(o);
    // The object's memory still exists until the end of the frame, so AddComponent returns a real
    // component, but one that a Ref reads as absent from the start.
    rt::Ref<Probe> late = &o.AddComponent<Probe>(j, "Late");
    EXPECT_FALSE(late);
    e.Frame(kFrameTime);
    Frames(e, 2);
    // It never got Awake or OnEnable, so it gets no OnDisable or OnDestroy either; the extra
    // frames show that nothing follows the free.
    EXPECT_EQ(j.Take(), (Lines{"Late.freed"}));
    EXPECT_EQ(e.ObjectCount(), 0u);
}

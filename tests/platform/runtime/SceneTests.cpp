// Scene loads at the end of the frame, objects that survive them, and scene searches.

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Routine.h"

using namespace rt_test;

namespace {

struct Marker : rt::Component {
    int id = 0;
};

/// Builds scene n as objects "S<n>.a" and "S<n>.b", each with a probe.
struct SceneWorld {
    // Must stay ahead of the engine: members are destroyed in reverse order, and the probes still
    // log "freed" while the engine is torn down.
    Journal journal;
    rt::Engine engine;
    SceneWorld() {
        // The builder keeps a pointer to this object, so a SceneWorld has to stay where it was
        // constructed.
        engine.SetSceneBuilder([this](rt::Engine& e, int index) {
            for (const char* n : {"a", "b"}) {
                std::string name = "S" + std::to_string(index) + "." + n;
                e.CreateObject(name).AddComponent<Probe>(journal, name);
            }
        });
    }
};

// The counter is held by reference and is raised only if the wait runs out while the host is still
// there.
rt::Routine Later(float seconds, int& runs) {
    co_await rt::Seconds{seconds};
    ++runs;
}

} // namespace

TEST(Scene, LoadAtTheEndOfTheFrameReplacesAllButSurvivors) {
    SceneWorld w;
    rt::Engine& e = w.engine;
    e.LoadSceneNow(1);
    rt::GameObject& keeper = e.CreateObject("Keeper");
    keeper.AddComponent<Probe>(w.journal, "Keeper");
    rt::GameObject& kept = e.CreateObject("KeptChild", &keeper.transform());
    e.DontDestroyOnLoad(kept); // marks the whole hierarchy through its root
    rt::Ref<Probe> old = e.FindByPath("S1.a")->GetComponent<Probe>();
    e.Frame(kFrameTime);
    // Throws away the lines of the first scene's creation and first frame, so the next Take holds
    // just the frame that loads.
    w.journal.Take();

    e.FindByPath("S1.a")->GetComponent<Probe>()->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        e.LoadScene(2);
        EXPECT_TRUE(old) << "nothing goes before the end of the frame";
    };
    e.Frame(kFrameTime);
    Lines got = w.journal.Take();
    // Gives a line's position in the journal. A line that is not there gets got.size(), which is
    // past every real position.
    auto at = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) - got.begin(); };
    EXPECT_LT(at("S1.b.LateUpdate"), at("S1.a.OnDestroy"));
    EXPECT_LT(at("S1.b.freed"), at("S2.a.Awake")) << "the old scene is gone before the new one is built";
    EXPECT_EQ(std::count(got.begin(), got.end(), "Keeper.OnDestroy"), 0);
    EXPECT_FALSE(old);
    EXPECT_EQ(e.activeScene(), 2);
    // S2.a, S2.b and Keeper. KeptChild is not counted because it hangs under Keeper.
    EXPECT_EQ(e.RootObjects().size(), 3u);
    EXPECT_EQ(e.FindByPath("Keeper/KeptChild"), &kept);
    EXPECT_EQ(keeper.scene(), -1);

    e.Frame(kFrameTime);
    got = w.journal.Take();
    // The new objects awoke at the end of the previous frame, after its starts had run, so their
    // Start calls open this one.
    EXPECT_EQ(Lines(got.begin(), got.begin() + 2), (Lines{"S2.a.Start", "S2.b.Start"}));
}

TEST(Scene, DelayedRoutineOnASceneObjectScheduledJustBeforeAReloadNeverRuns) {
    SceneWorld w;
    rt::Engine& e = w.engine;
    e.LoadSceneNow(1);
    rt::GameObject& survivor = e.CreateObject("Survivor");
    Probe& ddol = survivor.AddComponent<Probe>(w.journal, "Survivor");
    e.DontDestroyOnLoad(survivor);
    int sceneRuns = 0, survivorRuns = 0;
    e.Frame(kFrameTime);
    // The reload builds a new S1.b whose probe has no onUpdate, so this work runs once and the
    // scene is not loaded over and over.
    e.FindByPath("S1.b")->GetComponent<Probe>()->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        rt::StartCoroutine(self, Later(0.0f, sceneRuns)); // would be due next frame
        // The two waits cover both cases: one due right after the reload, one still far from due
        // when its host goes.
        rt::StartCoroutine(self, Later(0.5f, sceneRuns));
        rt::StartCoroutine(ddol, Later(0.5f, survivorRuns));
        e.LoadScene(1); // a restart
    };
    // One second at 60 Hz, twice what the 0.5 s waits need, so a routine that outlived its host
    // would have shown up in the count.
    Frames(e, 60);
    EXPECT_EQ(sceneRuns, 0);
    EXPECT_EQ(survivorRuns, 1) << "a host that survives the load keeps its routines";
    EXPECT_EQ(e.RunningRoutines(), 0u);
}

TEST(Scene, FindObjectOfTypeTakesTheFirstActiveInCreationOrder) {
    rt::Engine e;
    rt::GameObject& off = e.CreateObject("Off");
    off.AddComponent<Marker>().id = 1;
    off.SetActive(false);
    rt::GameObject& parentOff = e.CreateObject("ParentOff");
    // This object's own switch stays on. Only its parent is switched off, which is enough to hide
    // the marker from the search.
    e.CreateObject("Under", &parentOff.transform()).AddComponent<Marker>().id = 2;
    parentOff.SetActive(false);
    rt::GameObject& dead = e.CreateObject("Dead");
    dead.AddComponent<Marker>().id = 3;
    Marker& disabled = e.CreateObject("Disabled").AddComponent<Marker>();
    disabled.id = 4;
    disabled.SetEnabled(false); // a disabled component on an active object still counts
    e.CreateObject("Five").AddComponent<Marker>().id = 5;
    // No frame runs after this, so the search has to pass over an object that is marked as
    // destroyed.
    e.Destroy(dead);

    ASSERT_NE(e.FindObjectOfType<Marker>(), nullptr);
    // Ids 1, 2 and 3 come earlier in creation order but are inactive, under an inactive parent and
    // destroyed, which leaves 4 as the first match.
    EXPECT_EQ(e.FindObjectOfType<Marker>()->id, 4);
    std::vector<int> ids;
    for (Marker* m : e.FindObjectsOfType<Marker>())
        ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{4, 5}));
    EXPECT_EQ(e.FindObjectOfType<Probe>(), nullptr);
    off.SetActive(true);
    // Switching Off back on returns it to its old place: the order follows creation, not
    // activation, so id 1 now comes before 4.
    EXPECT_EQ(e.FindObjectOfType<Marker>()->id, 1);
}

// Game states, stored settings, level choice, delayed calls and the small utilities.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/Frames.h"
#include "game/core/CanvasScalerHelper.h"
#include "game/core/CollectionRandomiser.h"
#include "game/core/DDOS.h"
#include "game/core/Delayer.h"
#include "game/core/GameManager.h"
#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/core/StateHandler.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/CanvasScaler.h"

using testkit::Frames;

using namespace Orvo;
using Core::State;
using Core::StateHandler;

namespace {

/// An engine whose scene builder runs a lambda per build index.
struct World {
    rt::Engine engine{7};
    std::function<void(int)> build;
    // Settings live in memory, so each World begins with nothing stored. The builder reads build
    // when a scene loads, so a test can set or replace it after construction; an empty one yields
    // an empty scene.
    World() {
        engine.Get<rt::Services>().SetSettings(rt::MakeMemorySettings());
        engine.SetSceneBuilder([this](rt::Engine&, int index) {
            if (build) build(index);
        });
    }
};

// Awake uses Instance() unchecked, so a StateHandler has to exist by then; the scene below creates
// the handler's object first.
struct StateLog : rt::Component {
    std::vector<State> seen;
    void Awake() override { StateHandler::Instance()->OnStateChanged.Subscribe(this, &StateLog::On); }
    void On(State s) { seen.push_back(s); }
};

} // namespace

TEST(StateHandler, NotifiesStartBeforeFirstFrameAndEverySetAfter) {
    World w;
    w.build = [&](int) {
        w.engine.CreateObject("Managers").AddComponent<StateHandler>();
        w.engine.CreateObject("Listener").AddComponent<StateLog>();
    };
    w.engine.LoadSceneNow(1);
    auto* log = w.engine.FindObjectOfType<StateLog>();
    // Loading alone announces nothing. Start arrives with the first frame, by which time listeners
    // that subscribe in Awake are in place.
    EXPECT_TRUE(log->seen.empty());
    Frames(w.engine, 1);
    ASSERT_EQ(log->seen, (std::vector<State>{State::Start}));

    StateHandler* h = StateHandler::Instance();
    h->SetState(State::Win);
    h->SetState(State::Win);
    // Three entries: the initial Start plus one for each of the two Win calls.
    EXPECT_EQ(log->seen.size(), 3u) << "setting the same state notifies again";
    h->SetState(State::Gameplay);
    h->NextState();
    EXPECT_EQ(h->GetCurrentState(), State::Win) << "NextState from Gameplay yields Win without a race result";
}

TEST(StateHandler, InstanceIsAbsentAfterItsSceneIsGoneAndFoundInTheNext) {
    World w;
    w.build = [&](int) { w.engine.CreateObject("Managers").AddComponent<StateHandler>(); };
    w.engine.LoadSceneNow(1);
    StateHandler* first = StateHandler::Instance();
    ASSERT_NE(first, nullptr);
    // LoadSceneNow is used where the scene is read straight away; after LoadScene a frame runs
    // before the result is looked up.
    w.engine.LoadScene(1);
    Frames(w.engine, 1);
    StateHandler* second = StateHandler::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurrentState(), State::Start);
    // With build cleared, the same index loads an empty scene. There is then no handler to
    // register or stand in, and Instance() must give null, not the one that went with the previous
    // scene.
    w.build = nullptr;
    w.engine.LoadScene(1);
    Frames(w.engine, 1);
    EXPECT_EQ(StateHandler::Instance(), nullptr);
}

TEST(SaveSystem, DefaultsAndTheOpponentsSwitchStoredModuloTwo) {
    World w;
    EXPECT_EQ(Save::SaveSystem::Level(), 0);
    EXPECT_EQ(Save::SaveSystem::AIToggle(), 0);
    struct Case {
        int set, stored;
    } cases[] = {{1, 1}, {2, 0}, {3, 1}, {0, 0}};
    // Storing the remainder makes adding one flip the switch: from 1, setting 1 + 1 = 2 stores 0,
    // and from 0, setting 1 stores 1.
    for (auto c : cases) {
        Save::SaveSystem::SetAIToggle(c.set);
        EXPECT_EQ(Save::SaveSystem::AIToggle(), c.stored) << "set " << c.set;
    }
    Save::SaveSystem::SetLevel(41);
    EXPECT_EQ(Save::SaveSystem::Level(), 41);
}

// Hand-edited settings at the limits of int: the counters read back within range, so raising them by one
// (the next-level and opponents controls, the level number shown) never overflows.
TEST(SaveSystem, StoredValuesAtTheLimitsOfIntReadWithinRange) {
    // A level is clamped to maxLevel on either side. The opponents switch is not reduced modulo
    // two on reading: INT_MAX is odd and would give 1, yet 0 is expected. The -1 row does pass
    // through unchanged, and one more makes it 0.
    struct Case {
        const char* key;
        int stored, read;
    } cases[] = {
        {"level", INT_MAX, Save::SaveSystem::maxLevel},
        {"level", INT_MIN, -Save::SaveSystem::maxLevel},
        {"level", 12, 12},
        {"level", -2, -2},
        {"aiAvailable", INT_MAX, 0},
        {"aiAvailable", INT_MIN, 0},
        {"aiAvailable", 2, 0},
        {"aiAvailable", -1, -1},
    };
    for (const Case& c : cases) {
        World w;
        // Written straight to the settings, because the setters would bring the value into range
        // before it was stored.
        w.engine.Get<rt::Services>().settings().SetInt(c.key, c.stored);
        bool level = std::string(c.key) == "level";
        int read = level ? Save::SaveSystem::Level() : Save::SaveSystem::AIToggle();
        EXPECT_EQ(read, c.read) << c.key << " " << c.stored;
        // No expectation follows, since the addition itself is the point: on a raw INT_MAX it
        // would be signed overflow, which is undefined behaviour.
        if (level)
            Save::SaveSystem::SetLevel(Save::SaveSystem::Level() + 1);
        else
            Save::SaveSystem::SetAIToggle(Save::SaveSystem::AIToggle() + 1);
    }
    World w;
    Save::SaveSystem::SetLevel(INT_MAX);
    // Read by key, not through Level(), whose own clamp would hide a setter that stored too much.
    EXPECT_EQ(w.engine.Get<rt::Services>().settings().GetInt("level", 0), Save::SaveSystem::maxLevel);
}

TEST(LevelLoader, OpensTheLevelSceneOfTheStoredCounterOnce) {
    // Levels cycle through scenes 1 to 3 by a modulo that stays non-negative: 5 leaves 2, so scene
    // 3, and -1 also counts as 2, so scene 3. The plain C++ remainder of -1 would give -1 + 1 = 0,
    // the loader scene itself.
    struct Case {
        int level, scene;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {5, 3}, {-1, 3}, {-2, 2}};
    for (auto c : cases) {
        World w;
        Save::SaveSystem::SetLevel(c.level);
        int loaderBuilds = 0;
        w.build = [&](int index) {
            // Only scene 0 gets a loader, so the level scenes stay empty and cannot start another
            // load.
            if (index == 0) {
                ++loaderBuilds;
                w.engine.CreateObject("Loader").AddComponent<Core::LevelLoader>();
            }
        };
        w.engine.LoadSceneNow(0);
        Frames(w.engine, 2);
        EXPECT_EQ(w.engine.activeScene(), c.scene) << "stored level " << c.level;
        EXPECT_EQ(w.engine.application.garbageCollections, 1);
        // Opening the loader scene again makes a duplicate loader, which removes itself and loads nothing.
        w.engine.LoadScene(0);
        Frames(w.engine, 2);
        EXPECT_EQ(w.engine.activeScene(), 0);
        // The remaining loader is the first one, which therefore has to outlive both scene
        // changes; if it did not, the new one would register and open a level again.
        EXPECT_EQ(w.engine.FindObjectsOfType<Core::LevelLoader>().size(), 1u);
    }
}

TEST(GameManager, StartsServicesOnceAndADuplicateRemovesItself) {
    World w;
    w.build = [&](int) {
        w.engine.CreateObject("GM").AddComponent<Core::GameManager>();
        w.engine.CreateObject("GM2").AddComponent<Core::GameManager>();
    };
    w.engine.LoadSceneNow(1);
    rt::Services& s = w.engine.Get<rt::Services>();
    EXPECT_EQ(w.engine.application.targetFrameRate, 60);
    EXPECT_EQ(w.engine.application.vSyncCount, 0);
    // Two managers exist at this point and no frame has been run, so the duplicate must hold back
    // at once, not merely when it is removed.
    EXPECT_EQ(s.analytics().InitializeCount(), 1);
    // Social activation and the duplicate's removal are read only after frames have run.
    Frames(w.engine, 2);
    EXPECT_EQ(s.social().ActivationCount(), 1);
    EXPECT_EQ(w.engine.FindObjectsOfType<Core::GameManager>().size(), 1u);
}

TEST(GameManager, RestartReloadsTheSceneAndSwitchesHapticsOn) {
    World w;
    int builds = 0;
    w.build = [&](int) {
        ++builds;
        w.engine.CreateObject("Managers").AddComponent<StateHandler>();
    };
    w.engine.LoadSceneNow(2);
    Frames(w.engine, 1);
    // State and haptics are both moved away from their expected values first, so the checks after
    // Restart cannot pass by default.
    StateHandler::Instance()->SetState(State::Win);
    w.engine.Get<rt::Services>().haptics().SetEnabled(false);
    Core::GameManager::Restart();
    Frames(w.engine, 2);
    // One build for the first load and one for the restart. Using scene 2 shows that the active
    // scene is reloaded, not a fixed first level.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(w.engine.activeScene(), 2);
    EXPECT_EQ(StateHandler::Instance()->GetCurrentState(), State::Start);
    EXPECT_TRUE(w.engine.Get<rt::Services>().haptics().IsEnabled());
}

TEST(Delayer, RunsOnceAfterTheDelayAndNeverAfterASceneLoad) {
    World w;
    w.build = [&](int) { w.engine.CreateObject("Delayer").AddComponent<Delayer>(); };
    w.engine.LoadSceneNow(1);
    int runs = 0;
    long long ranAt = -1;
    Delayer::Instance()->Delay([&] { ++runs, ranAt = w.engine.time.frameCount; }, 0.5f);
    // At 60 frames a second, 0.5 s is about 30 frames, hence the accepted range of 28 to 30.
    // Running on to 60 shows that the action does not repeat.
    Frames(w.engine, 60);
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(double(ranAt), 29.0, 1.0);

    int late = 0;
    Delayer::Instance()->Delay([&] { ++late; }, 0.5f);
    // Covers the second way in, a coroutine started directly with the Delayer as its owner. Delays
    // of 0.5 s and 0.1 s would both end within the 60 frames below if either outlived the load.
    rt::StartCoroutine(*Delayer::Instance(), Delayer::DelayCoroutine([&] { ++late; }, 0.1f));
    w.engine.LoadScene(1); // a restart
    Frames(w.engine, 60);
    EXPECT_EQ(late, 0) << "a delayed action scheduled just before a restart never runs";
}

TEST(CollectionRandomiser, SameSeedSameOrderAndSingleElementsUnchanged) {
    std::vector<int> a(20), b;
    for (int i = 0; i < 20; ++i)
        a[size_t(i)] = i;
    b = a;
    Utility::CollectionRandomiser::ShuffleArray(a, -37);
    Utility::CollectionRandomiser::ShuffleArray(b, -37);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    // Sorting back to 0 to 19 proves the shuffle is a permutation, with no element lost or
    // doubled. Equal results for equal seeds would not show that.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
    // One element and none are the edge cases where there is nothing to swap; the returned
    // collection is compared directly.
    std::vector<int> one{5}, none;
    EXPECT_EQ(Utility::CollectionRandomiser::ShuffleArray(one, 3), std::vector<int>{5});
    EXPECT_TRUE(Utility::CollectionRandomiser::ShuffleArray(none, 3).empty());
}

TEST(DDOS, NestedObjectMovesToTheRootKeepingItsPlaceAndSurvivesLoads) {
    World w;
    w.build = [&](int index) {
        // Only scene 1 builds anything, so a "Kept" found after loading scene 2 must be the
        // surviving object and not a fresh copy.
        if (index != 1) return;
        rt::GameObject& parent = w.engine.CreateObject("Parent");
        parent.transform().SetLocalPosition({10, 0, 0});
        rt::GameObject& kept = w.engine.CreateObject("Kept", &parent.transform());
        kept.transform().SetLocalPosition({1, 2, 3});
        kept.AddComponent<Utility::DDOS>();
    };
    w.engine.LoadSceneNow(1);
    rt::GameObject* kept = w.engine.FindByPath("/Kept");
    ASSERT_NE(kept, nullptr);
    // The world position is kept, not the local one: the parent's 10 plus the local 1 gives x =
    // 11. Detaching without converting would leave it at 1.
    EXPECT_EQ(kept->transform().position(), rt::Vec3(11, 2, 3));
    w.engine.LoadScene(2);
    Frames(w.engine, 1);
    EXPECT_NE(w.engine.FindByPath("/Kept"), nullptr);
    EXPECT_EQ(w.engine.FindByPath("/Parent"), nullptr);
}

TEST(CanvasScalerHelper, MatchFactorByScreenShape) {
    // The choice goes by width over height, with the switch somewhere between 550/1000 = 0.55,
    // which gives 0, and 1080/1920 = 0.5625, which gives 0.7. The second row, about 0.46, lies
    // below it and the landscape row, about 1.78, above.
    struct Case {
        int w, h;
        float match;
    } cases[] = {{1080, 1920, 0.7f}, {1080, 2340, 0.0f}, {550, 1000, 0.0f}, {1920, 1080, 0.7f}};
    for (auto c : cases) {
        World w;
        w.engine.Get<rt::Screen>().width = c.w;
        w.engine.Get<rt::Screen>().height = c.h;
        w.build = [&](int) {
            rt::GameObject& canvas = w.engine.CreateObject("Canvas");
            // Starts at 0.5, which is neither outcome, so a helper that did nothing would fail
            // every row.
            canvas.AddComponent<rt::CanvasScaler>().matchWidthOrHeight = 0.5f;
            canvas.AddComponent<Utility::CanvasScalerHelper>();
            // A helper without a CanvasScaler beside it must do no harm, both at load and on the
            // resize below.
            w.engine.CreateObject("Bare").AddComponent<Utility::CanvasScalerHelper>();
        };
        w.engine.LoadSceneNow(1);
        Frames(w.engine, 1);
        EXPECT_EQ(w.engine.FindByPath("/Canvas")->GetComponent<rt::CanvasScaler>()->matchWidthOrHeight,
                  c.match)
            << c.w << "x" << c.h;
        // The phone turns mid-level: the choice is made again for the new shape, at once.
        w.engine.Get<rt::Screen>().Resize(c.h, c.w);
        // No frame runs after the resize. The expected value comes from MatchFor, so this checks
        // the reaction to the turn, while the table above pins the factors. Width and height have
        // swapped, hence c.h over c.w.
        EXPECT_EQ(w.engine.FindByPath("/Canvas")->GetComponent<rt::CanvasScaler>()->matchWidthOrHeight,
                  Utility::CanvasScalerHelper::MatchFor(float(c.h) / float(c.w)))
            << "turned to " << c.h << "x" << c.w;
    }
}

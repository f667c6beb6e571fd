// The engine's services: haptics with its switch, the social stand-in's late completion, and their lifetime.

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/Frames.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

using testkit::kFrameTime;

namespace {

struct Caller : rt::Component {
    int completions = 0;
};

} // namespace

TEST(Haptics, CountsOnlyImpactsRequestedWhileSwitchedOn) {
    rt::Engine e;
    rt::Haptics& h = e.Get<rt::Services>().haptics();
    EXPECT_TRUE(h.IsEnabled());
    h.LightImpact();
    h.SetEnabled(false);
    h.LightImpact();
    h.LightImpact();
    EXPECT_FALSE(h.IsEnabled());
    h.SetEnabled(true);
    h.LightImpact();
    EXPECT_EQ(h.Count(), 2);
}

TEST(SocialSdk, InitCompletesOnceOnTheNextFrame) {
    rt::Engine e;
    rt::SocialSdk& social = e.Get<rt::Services>().social();
    e.Frame(kFrameTime);
    EXPECT_FALSE(social.IsInitialized());
    int done = 0;
    social.Init([&] {
        ++done;
        social.ActivateApp();
    });
    EXPECT_EQ(done, 0) << "never inside the call";
    EXPECT_FALSE(social.IsInitialized());
    e.Frame(kFrameTime);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(social.IsInitialized());
    for (int i = 0; i < 10; ++i)
        e.Frame(kFrameTime);
    EXPECT_EQ(done, 1) << "exactly once";
    EXPECT_EQ(social.ActivationCount(), 1);

    // Asked during a frame (from a component), it completes in the frame after, not the same one.
    struct Asker : rt::Component {
        int* flag = nullptr;
        void Update() override {
            if (asked) return;
            asked = true;
            gameObject().engine().Get<rt::Services>().social().Init([f = flag] { ++*f; });
        }
        bool asked = false;
    };
    int late = 0;
    e.CreateObject("Asker").AddComponent<Asker>().flag = &late;
    e.Frame(kFrameTime); // Start, Update asks
    EXPECT_EQ(late, 0);
    e.Frame(kFrameTime);
    EXPECT_EQ(late, 1);
}

// A caller that is destroyed (for instance by a restart) before the completion comes must not be touched:
// the callback holds a Ref and finds it absent.
TEST(SocialSdk, CompletionAfterTheCallerIsGoneSeesItAbsent) {
    rt::Engine e;
    e.SetSceneBuilder([](rt::Engine& en, int) { en.CreateObject("Caller").AddComponent<Caller>(); });
    e.LoadSceneNow(1);
    rt::Ref<Caller> caller = e.FindObjectOfType<Caller>();
    bool ran = false, sawCaller = true;
    e.Get<rt::Services>().social().Init([caller, &ran, &sawCaller] {
        ran = true;
        sawCaller = bool(caller);
        if (caller) ++caller->completions;
    });
    e.LoadSceneNow(1); // a restart before the next frame frees the caller
    e.Frame(kFrameTime);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(sawCaller);
    EXPECT_EQ(e.FindObjectOfType<Caller>()->completions, 0);
}

TEST(Services, LiveWithTheEngineThroughSceneLoads) {
    rt::Engine e;
    e.SetSceneBuilder([](rt::Engine& en, int) { en.CreateObject("Scene"); });
    rt::Services& s = e.Get<rt::Services>();
    EXPECT_EQ(s.settings().GetInt("level", -1), -1) << "settings start empty, in memory";
    s.settings().SetInt("level", 4);
    s.haptics().SetEnabled(false);
    s.analytics().Initialize();
    e.LoadSceneNow(1);
    e.LoadScene(2);
    e.Frame(kFrameTime);
    EXPECT_EQ(&e.Get<rt::Services>(), &s);
    EXPECT_EQ(s.settings().GetInt("level", 0), 4);
    EXPECT_FALSE(s.haptics().IsEnabled());
    EXPECT_EQ(s.analytics().InitializeCount(), 1);

    s.SetSettings(nullptr); // nothing given: back to an empty store in memory, never a null one
    EXPECT_FALSE(s.settings().HasKey("level"));
}

TEST(Services, StandInsAreSilentWithoutDebugLogging) {
    if (std::getenv("LASSOLAND_DEBUG")) GTEST_SKIP() << "LASSOLAND_DEBUG is set";
    rt::Engine e;
    rt::Services& s = e.Get<rt::Services>();
    testing::internal::CaptureStderr();
    s.social().Init([] {});
    s.social().ActivateApp();
    s.analytics().Initialize();
    s.haptics().LightImpact();
    e.Frame(kFrameTime);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

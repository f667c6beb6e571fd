// The single-instance registration: who registers, what a later one does under each policy, and the stand-in
// before one registers or after it is gone.

#include <gtest/gtest.h>
#include <type_traits>

#include "common/Frames.h"
#include "game/core/SingleInstance.h"
#include "platform/runtime/Engine.h"

using namespace Orvo::Core;

namespace {

template <class Policy> struct Single : rt::Component, SingleInstance<Single<Policy>, Policy> {
    static inline int finishedAwakes = 0;
    void Awake() override {
        if (!this->Register(*this)) return;
        ++finishedAwakes;
    }
};

template <class Policy> struct SingleInstancePolicy : testing::Test {};
using Policies = testing::Types<KeepDuplicate, DestroyDuplicate, DestroyDuplicateAndStop>;
TYPED_TEST_SUITE(SingleInstancePolicy, Policies);

} // namespace

TYPED_TEST(SingleInstancePolicy, FirstRegistersAndALaterOneFollowsThePolicy) {
    using S = Single<TypeParam>;
    rt::Engine engine;
    S::finishedAwakes = 0;
    EXPECT_EQ(S::Instance(), nullptr);
    S& first = engine.CreateObject("First").AddComponent<S>();
    rt::Ref<S> second = &engine.CreateObject("Second").AddComponent<S>();
    engine.Frame(testkit::kFrameTime);

    EXPECT_EQ(S::Instance(), &first);
    EXPECT_EQ(bool(second), (std::is_same_v<TypeParam, KeepDuplicate>));
    // Only the stopping policy cuts the duplicate's Awake short.
    EXPECT_EQ(S::finishedAwakes, (std::is_same_v<TypeParam, DestroyDuplicateAndStop> ? 1 : 2));
}

TEST(SingleInstance, StandsInWithTheFirstLiveOneUntilOneRegistersAndAfterItIsGone) {
    using S = Single<KeepDuplicate>;
    rt::Engine engine;
    rt::GameObject& a = engine.CreateObject("A");
    a.SetActive(false); // not awoken, so not registered
    S& sa = a.AddComponent<S>();
    EXPECT_EQ(S::Instance(), nullptr) << "an inactive one does not stand in";
    S& sb = engine.CreateObject("B").AddComponent<S>();
    EXPECT_EQ(S::Instance(), &sb);
    a.SetActive(true);
    EXPECT_EQ(S::Instance(), &sb);
    engine.Destroy(sb.gameObject());
    engine.Frame(testkit::kFrameTime);
    EXPECT_EQ(S::Instance(), &sa);
}

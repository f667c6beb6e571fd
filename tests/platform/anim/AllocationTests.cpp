// Counts heap allocations so the per-frame animator step can be shown to make none once warmed up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorRunner.h"
#include "platform/runtime/Engine.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Under AddressSanitizer its own allocator stays in place (it checks more than this count would).
#if defined(__SANITIZE_ADDRESS__)
#define RT_COUNT_ALLOCATIONS 0
#else
#define RT_COUNT_ALLOCATIONS 1
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // malloc and free pair up here by design
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

using namespace rt;

TEST(AnimatorAllocation, AdvancingAndSwitchingStatesAllocatesNothing) {
    if (!RT_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    Engine engine;
    GameObject& model = engine.CreateObject("Character");
    engine.CreateObject("Hips", &model.transform());
    Animator& animator = model.AddComponent<Animator>();
    animator.SetController(LoadAnimatorController(LASSOLAND_CONTENT_DIR "/animators/character.json"));
    std::vector<AnimationClipPtr> clips;
    for (const char* name : {"idle", "run", "cut", "fall", "win", "lose"}) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        AnimationChannel c;
        c.node = "Hips";
        c.path = AnimationChannel::Path::Rotation;
        c.times = {0, 0.5f};
        c.values = {0, 0, 0, 1, 0, 1, 0, 0};
        clip->channels.push_back(c);
        clip->RecalculateDuration();
        clips.push_back(clip);
    }
    animator.SetClips(clips);
    AnimatorRunner& runner = engine.Get<AnimatorRunner>();
    runner.Update(1.0f / 60.0f); // binds

    long before = g_allocations.load();
    for (int i = 0; i < 600; ++i) {
        animator.SetFloat("Speed", (i / 30) % 2 ? 4.0f : 0.0f);
        if (i % 97 == 0) animator.SetTrigger("Cut");
        runner.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// Counts heap allocations so the per-frame tween step can be shown to make none once warmed up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/runtime/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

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

TEST(TweenAllocation, UpdatingPlayingTweensAllocatesNothing) {
    if (!RT_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    Engine engine;
    GameObject& post = engine.CreateObject("Post");
    Transform& t = post.transform();
    TweenRunner& runner = engine.Get<TweenRunner>();
    std::vector<TweenHandle> keep;
    keep.push_back(Tween::ScaleY(t, 2, 0.25f).SetLoops(-1, LoopType::Yoyo));
    keep.push_back(Tween::PunchScale(t, Vec3{1, 1, 1}, 100.0f, 5));
    SequenceHandle seq = Tween::Sequence(post);
    seq.Append(Tween::ScaleX(t, 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo))
        .Join(Tween::ScaleZ(t, 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo))
        .AppendCallback([] {})
        .SetLoops(-1);
    for (int i = 0; i < 10; ++i)
        runner.Update(1.0f / 60.0f);

    long before = g_allocations.load();
    for (int i = 0; i < 600; ++i)
        runner.Update(1.0f / 60.0f);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(seq.IsPlaying());
}

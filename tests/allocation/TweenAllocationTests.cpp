// The per-frame tween step makes no heap allocations once warmed up.

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"

#include "common/Frames.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

using namespace rt;

// The loops of the yoyo scale and of the sequence are set to -1, so neither finishes on its own
// while the allocation count is taken.
TEST(TweenAllocation, UpdatingPlayingTweensAllocatesNothing) {
    if (!testkit::CountingAllocations()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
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
    // Ten frames are about 0.17 s, shorter than the 0.2 s scales, so the sequence's first callback
    // and loop turn fall inside the counted 600 frames.
    for (int i = 0; i < 10; ++i)
        runner.Update(testkit::kFrameTime);

    long before = testkit::Allocations();
    for (int i = 0; i < 600; ++i)
        runner.Update(testkit::kFrameTime);
    EXPECT_EQ(testkit::Allocations() - before, 0);
    // Guards against a hollow pass, since a sequence that had stopped would not allocate either.
    EXPECT_TRUE(seq.IsPlaying());
}

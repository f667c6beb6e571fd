// The per-frame animator step makes no heap allocations once warmed up.

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"

#include "common/Frames.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorRunner.h"
#include "platform/runtime/Engine.h"

using namespace rt;

// Compares the allocation count before and after 600 animator steps, with speed changes and
// triggers mixed in so that the run is more than steady playback.
TEST(AnimatorAllocation, AdvancingAndSwitchingStatesAllocatesNothing) {
    if (!testkit::CountingAllocations()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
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
        // Four numbers per key, so these eight match the two times above.
        c.values = {0, 0, 0, 1, 0, 1, 0, 0};
        clip->channels.push_back(c);
        clip->RecalculateDuration();
        clips.push_back(clip);
    }
    animator.SetClips(clips);
    AnimatorRunner& runner = engine.Get<AnimatorRunner>();
    // Binding may allocate, so this step runs before the baseline count is taken.
    runner.Update(testkit::kFrameTime); // binds

    long before = testkit::Allocations();
    for (int i = 0; i < 600; ++i) {
        // The speed is 0 for steps 0 to 29, 4 for 30 to 59, and so on. The trigger is set seven
        // times, at 0, 97 and on to 582, landing at a different point of that cycle each time.
        animator.SetFloat("Speed", (i / 30) % 2 ? 4.0f : 0.0f);
        if (i % 97 == 0) animator.SetTrigger("Cut");
        runner.Update(testkit::kFrameTime);
    }
    EXPECT_EQ(testkit::Allocations() - before, 0);
}

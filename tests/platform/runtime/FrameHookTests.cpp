// The frame's hooks: callbacks in the order they were added, each for as long as its handle lives.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/FrameHook.h"

TEST(FrameHook, CallsInAdditionOrderWhileTheHandlesLive) {
    std::string calls;
    rt::FrameHook hook;
    rt::FrameHook::Handle a = hook.Add([&] { calls += 'a'; });
    rt::FrameHook::Handle b = hook.Add([&] { calls += 'b'; });
    {
        rt::FrameHook::Handle c = hook.Add([&] { calls += 'c'; });
        hook();
    }
    hook();
    a.Reset();
    hook();
    EXPECT_EQ(calls, "abcabb");
    EXPECT_FALSE(a);
    b = rt::FrameHook::Handle{}; // moving over a handle removes its callback
    EXPECT_TRUE(hook.empty());
}

TEST(FrameHook, CallbacksMayAddAndRemoveWhileTheHookRuns) {
    std::string calls;
    rt::FrameHook hook;
    rt::FrameHook::Handle late, added;
    rt::FrameHook::Handle self = hook.Add([&] {
        calls += 's';
        self.Reset(); // removes itself mid-call: it finishes, and is not called again
        late.Reset(); // removes one behind it: not called in this pass
        added = hook.Add([&] { calls += 'n'; }); // runs from the next pass on
        calls += 'S';
    });
    late = hook.Add([&] { calls += 'l'; });
    hook();
    hook();
    EXPECT_EQ(calls, "sSn");
}

TEST(FrameHook, AHandleOutlivingItsHookDoesNothing) {
    rt::FrameHook::Handle h;
    {
        rt::FrameHook hook;
        h = hook.Add([] {});
        EXPECT_TRUE(h);
    }
    EXPECT_FALSE(h);
    h.Reset();
}

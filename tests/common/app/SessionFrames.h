#pragma once
// Stepping a whole run of the game one frame at a time, for the tests and benchmarks that drive the program's
// own session. Kept apart from the rest of the kit, which knows only the game, because it needs the app.

#include <limits>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Session.h"

namespace testkit {

/// Options of a headless run on the shipped content; the caller adds what its test is about.
inline rt::AppOptions HeadlessOptions() {
    rt::AppOptions o;
    o.headless = true;
    o.contentDir = ContentDir();
    return o;
}

/// Runs `count` frames of `dt` seconds, whether or not the session asks to end on the way.
inline void Frames(rt::Session& session, int count, float dt = kFrameTime) {
    for (int i = 0; i < count; ++i)
        session.Step(dt);
}

/// Runs frames until the session asks to end, or at most `most` of them; returns how many ran and asked for
/// more.
inline long long RunToEnd(rt::Session& session, long long most = std::numeric_limits<long long>::max(),
                          float dt = kFrameTime) {
    long long frames = 0;
    while (frames < most && session.Step(dt))
        ++frames;
    return frames;
}

/// Runs frames until the game clock reaches `seconds`, or the session asks to end.
inline void RunUntil(rt::Session& session, double seconds) {
    while (session.engine().time.time < seconds && session.Step(kFrameTime)) {
    }
}

} // namespace testkit

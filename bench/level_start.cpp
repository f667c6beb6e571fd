// A level's first three frames in the headless game (level 1, seed 5, the bot playing): the level scene is
// built, the posts and the theme are instantiated and every character starts. Content is read before the
// first frame (scenes, templates, models), so the frames only build objects. Set-up of the session (reading
// the content) is not timed; it is reported on its own as StartMs.
//   bench_level_start --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/app/SessionFrames.h"
#include "platform/app/Session.h"

namespace {

rt::AppOptions Options() {
    rt::AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 5;
    o.level = 1;
    o.frames = 3;
    o.contentDir = LASSOLAND_SOURCE_DIR "/content";
    return o;
}

void BM_LevelStartFrames(benchmark::State& state) {
    double startMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<rt::Session>(Options());
        std::string error;
        const auto begin = std::chrono::steady_clock::now();
        if (!session->Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        startMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        state.ResumeTiming();
        testkit::Frames(*session, 3);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["StartMs"] = startMs / double(state.iterations());
}
BENCHMARK(BM_LevelStartFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

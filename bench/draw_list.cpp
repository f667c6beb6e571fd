// Building one frame's draw list on level 1 with 300 and 1,000 posts on the field: gathering the renderers,
// culling, queues, the shadow box, sorting and batching into instanced runs, without a graphics API.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/Frames.h"
#include "common/LevelPosts.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "platform/app/Session.h"
#include "platform/render/DrawList.h"
#include "platform/render/NullMeshSource.h"
#include "platform/render/RenderWorld.h"

namespace {

void BM_DrawListBuild(benchmark::State& state) {
    rt::AppOptions o = testkit::HeadlessOptions();
    o.seed = 5;
    o.level = 0;
    rt::Session session(o);
    std::string error;
    if (!session.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The level lays out its own posts in its first frames; the extra ones come after.
    testkit::Frames(session, 10);
    testkit::FillPosts(session.engine(), int(state.range(0)));
    testkit::Frames(session, 2);

    rt::NullMeshSource meshes;
    rt::DrawList list;
    const rt::RenderWorld& world = session.engine().Get<rt::RenderWorld>();
    for (auto _ : state) {
        list.Build(world, 9.0f / 16.0f, meshes, {});
        benchmark::DoNotOptimize(list.opaqueRuns.data());
    }
    state.counters["posts"] = double(testkit::PostCount(session.engine()));
    state.counters["opaque"] = double(list.opaque.size());
    state.counters["opaqueRuns"] = double(list.opaqueRuns.size());
    state.counters["casters"] = double(list.casters.size());
    state.counters["transparent"] = double(list.transparent.size());
}
BENCHMARK(BM_DrawListBuild)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

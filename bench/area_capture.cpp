// One capture on a grown area: a character's area of about 3,000 outline points grows by a walked loop
// (RealThing: the path's outside part spliced in, the six area objects rebuilt, the 300 posts of the field
// tested and coloured), and the physics refresh that takes the six mesh colliders' new shapes. A mesh
// collider builds its tree when first queried, so BM_AreaCaptureAndFirstQuery adds the next frame's home
// check, whose ray builds the trees of the area and its turned copy.
//   bench_area_capture --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/Frames.h"
#include "common/GameParts.h"
#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/areas/MeshGenerator.h"
#include "game/core/Delayer.h"
#include "game/geometry/MathExtensions.h"
#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/WrapperColorHandler.h"
#include "game/posts/WrappersManager.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

using namespace rt;

namespace {

// The committed outline of an area grown by captures to just past 3,000 points.
std::vector<Vec3> GrownOutline() {
    std::vector<Vec3> out;
    std::ifstream in(LASSOLAND_SOURCE_DIR "/tests/game/areas/fixtures/game_outline_3000.txt");
    float x, z;
    while (in >> x >> z)
        out.push_back({x, 0, z});
    if (out.empty()) std::fprintf(stderr, "missing outline fixture\n");
    return out;
}

struct CaptureField {
    Engine engine;
    PhysicsWorld& physics = engine.Get<PhysicsWorld>();
    Orvo::CharacterAreaCreator* creator = nullptr;
    Triangulator::Scratch scratch; ///< for putting the outline back, as the area keeps its own
    Orvo::AtlasHolderPtr atlas = testkit::MakeAtlas("red");
    std::vector<Vec3> outline = GrownOutline();
    std::vector<Vec3> loop; ///< a walked path out of the area and back, densified like a rope path

    CaptureField() {
        physics.LoadSettings(LASSOLAND_SOURCE_DIR "/content/physics.json");
        testkit::PostOptions postOptions;
        postOptions.halo = false;
        postOptions.colliderRadius = 0.5f;
        postOptions.neutral = Material::Create(MaterialDesc{});
        Bounds box{outline[0], outline[0]};
        for (const Vec3& p : outline)
            box.Encapsulate(p);

        engine.BeginBuild();
        GameObject& ground = engine.CreateObject("Ground");
        ground.SetLayer(LayerMaskOf("Ground"));
        ground.transform().SetPosition({box.Center().x, -0.9f, box.Center().z});
        ground.AddComponent<BoxCollider>().SetSize({box.Size().x + 40, 1, box.Size().z + 40});
        engine.CreateObject("Delayer").AddComponent<Orvo::Delayer>();
        auto& manager = engine.CreateObject("Field").AddComponent<Orvo::Entity::Managers::WrappersManager>();
        // 20 × 15 posts in rows over the area's bounds and a little beyond, as a level's field lies, each
        // with the model, colour handler and four marker points of the post template.
        const int cols = 20, rows = 15;
        for (int i = 0; i < cols; ++i) {
            for (int j = 0; j < rows; ++j) {
                const Vec3 pos{box.min.x - 4 + (box.Size().x + 8) * (float(i) + 0.5f) / float(cols), 0,
                               box.min.z - 4 + (box.Size().z + 8) * (float(j) + 0.5f) / float(rows)};
                testkit::MakePost(engine, pos, postOptions);
            }
        }
        GameObject& root = engine.CreateObject("Player");
        root.SetLayer(LayerMaskOf("character"));
        root.transform().SetPosition({outline[0].x, -0.4f, outline[0].z});
        root.AddComponent<CharacterController>().SetCenter({0, 1, 0});
        creator = &root.AddComponent<Orvo::CharacterAreaCreator>();
        engine.EndBuild();
        engine.Frame(testkit::kFrameTime);

        // The home area, then the grown outline in its place.
        manager.OnWrappersGenerated(std::make_shared<Orvo::Entity::Managers::ManualWrapperOrder>());
        creator->SetAtlas(atlas);
        for (int i = 0; i < 10; ++i)
            engine.Frame(testkit::kFrameTime);

        // From the outline's right-most vertex out to the right and round to a vertex 30 further on.
        size_t s = 0;
        for (size_t i = 1; i < outline.size(); ++i)
            if (outline[i].x > outline[s].x) s = i;
        const Vec3 a = outline[s], b = outline[(s + 30) % outline.size()];
        loop = {a, a + Vec3{2, 0, 0}, a + Vec3{4, 0, 1}, b + Vec3{4, 0, 0}, b + Vec3{2, 0, 0}, b};
        Orvo::Utility::MathExtensions::DistributePoints(loop, 9, false);
    }

    static int LayerMaskOf(const char* name) { return LayerMask::NameToLayer(name); }

    MeshFilter* Flat() const { return creator->areaMesh->GetComponent<MeshFilter>(); }

    /// Puts the grown outline back as the flat area, with its collider rebuilt.
    [[gnu::noinline]] void Reset() {
        Orvo::Polygons::MeshGenerator::Initialize(Flat(), atlas, outline, &scratch);
        physics.Sync();
    }

    /// One capture and the physics refresh after it.
    [[gnu::noinline]] size_t Capture() {
        std::vector<Vec3> path = loop;
        creator->RealThing(path);
        physics.Sync();
        return Flat()->sharedMesh->vertices.size();
    }

    /// The next frame's home check: a ray down onto the areas, which builds the trees of the colliders it
    /// reaches (they are built when first queried).
    [[gnu::noinline]] bool FirstQuery() {
        RaycastHit hit;
        return physics.Raycast(Vec3{outline[0].x - 1, 5, outline[0].z}, Vec3::Down(), hit, 10,
                               1 << LayerMaskOf("areaMesh"));
    }
};

void BM_AreaCapture(benchmark::State& state) {
    CaptureField f;
    f.Reset();
    const size_t grown = f.Capture();
    if (grown <= f.outline.size()) state.SkipWithError("the loop did not grow the area");
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        const long before = testkit::Allocations();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Capture());
        allocations += testkit::Allocations() - before;
    }
    state.counters["points"] = double(grown);
    state.counters["allocsPerCapture"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_AreaCapture)->Unit(benchmark::kMillisecond);

// The capture with the ray the area check casts in the next frame: the cost the game pays for a capture.
void BM_AreaCaptureAndFirstQuery(benchmark::State& state) {
    CaptureField f;
    f.Reset();
    f.Capture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        f.FirstQuery();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Capture());
        benchmark::DoNotOptimize(f.FirstQuery());
    }
}
BENCHMARK(BM_AreaCaptureAndFirstQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// What one simulation frame costs beyond the game's own work: calling the components that run, rebuilding the
// tree of a mesh that is replaced every frame (the rope's body), at the sizes the game meets, and bringing
// the physics world up to date before each of a frame's queries.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/TestWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mesh.h"

using namespace rt;

namespace {

/// A rope-like strip of `quads` quads (two triangles each) winding over the field.
MeshPtr Strip(int quads) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= quads; ++i) {
        float x = float(i) * 0.2f - 15.0f, z = std::sin(float(i) * 0.1f) * 5.0f;
        mesh->vertices.push_back({x, 0.2f, z});
        mesh->vertices.push_back({x, 0.8f, z});
    }
    std::vector<int> tris;
    for (int i = 0; i < quads; ++i) {
        int a = 2 * i;
        tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    mesh->SetTriangles(std::move(tris));
    return mesh;
}

void BvhBuild(benchmark::State& state) {
    MeshPtr mesh = Strip(int(state.range(0)) / 2);
    TriangleBvh bvh;
    bvh.Build(*mesh); // warm: later builds reuse the storage
    for (auto _ : state) {
        bvh.Build(*mesh);
        benchmark::DoNotOptimize(bvh.bounds());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// The test kit's flat grid of n×n quads facing up, `size` wide, moved to centre on `at` (an area's surface).
MeshPtr Grid(int n, float size, Vec3 at) {
    MeshPtr mesh = testkit::TestWorld::Grid(n, size);
    for (Vec3& v : mesh->vertices)
        v += at;
    mesh->Touch();
    mesh->RecalculateBounds();
    return mesh;
}

/// A frame's worth of queries, 25 short rays down, over a field with the game's count of mesh colliders (the
/// areas and their copies, 26) among 150 posts, nothing edited between the queries, as through most of a
/// frame: each query's sync skips the mesh colliders. Arg 1 adds the plain reference's work, what each sync
/// did before meshes counted their edits: every mesh collider's shape brought up to date before each query.
void FrameQueries(benchmark::State& state) {
    Engine engine;
    std::vector<const MeshCollider*> areas;
    for (int i = 0; i < 26; ++i) {
        auto& o = engine.CreateObject("Area");
        o.SetLayer(12);
        auto& m = o.AddComponent<MeshCollider>();
        m.SetSharedMesh(Grid(8, 6, {float(i % 6) * 7 - 18, -0.4f, float(i / 6) * 7 - 14}));
        areas.push_back(&m);
    }
    for (int i = 0; i < 150; ++i) {
        auto& o = engine.CreateObject("Post");
        o.transform().SetPosition({float(i % 15) * 3 - 21, 0, float(i / 15) * 3 - 14});
        o.AddComponent<CapsuleCollider>().SetRadius(0.3f);
    }
    PhysicsWorld& physics = engine.Get<PhysicsWorld>();
    physics.Sync();
    const bool scan = state.range(0) != 0;
    int hits = 0;
    for (auto _ : state) {
        for (int q = 0; q < 25; ++q) {
            if (scan)
                for (const MeshCollider* m : areas)
                    benchmark::DoNotOptimize(&m->shape());
            hits +=
                Physics::Raycast({float(q) * 1.3f - 16, 1, float(q % 5) * 5 - 10}, Vec3::Down(), 2, 1 << 12);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 25);
}

} // namespace

BENCHMARK(FrameQueries)->Arg(0)->Arg(1);
BENCHMARK(BvhBuild)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(20000);

BENCHMARK_MAIN();

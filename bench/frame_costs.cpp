// What one simulation frame costs beyond the game's own work: calling the components that run, and rebuilding
// the tree of a mesh that is replaced every frame (the rope's body), at the sizes the game meets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/TriangleBvh.h"
#include "platform/runtime/Engine.h"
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

} // namespace

BENCHMARK(BvhBuild)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(20000);

BENCHMARK_MAIN();

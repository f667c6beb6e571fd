// Mesh toolkit: the literal algorithms against the fast ones the game uses, on outlines of grown areas.
//   bench_mesh_toolkit --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/areas/MeshExtrusion.h"
#include "game/areas/MeshGenerator.h"
#include "game/areas/Triangulator.h"
#include "game/geometry/MathExtensions.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/geometry/PolygonInsideChecker.h"

namespace {

using Orvo::Polygons::MeshExtrusion;
using Orvo::Polygons::MeshGenerator;
using rt::Vec2;
using rt::Vec3;

// Outlines of one area grown by captures (densified home square plus spliced rope paths), committed as
// test fixtures.
const std::vector<Vec2>& Outline(int size) {
    static std::vector<std::vector<Vec2>> cache(4);
    const int slot = size == 400 ? 0 : size == 1000 ? 1 : size == 3000 ? 2 : 3;
    if (cache[size_t(slot)].empty()) {
        std::ifstream in(std::string(LASSOLAND_SOURCE_DIR) + "/tests/game/areas/fixtures/game_outline_" +
                         std::to_string(size) + ".txt");
        float x, z;
        while (in >> x >> z)
            cache[size_t(slot)].push_back({x, z});
        if (cache[size_t(slot)].empty()) std::fprintf(stderr, "missing outline fixture %d\n", size);
    }
    return cache[size_t(slot)];
}

std::vector<Vec3> Outline3(int size) {
    std::vector<Vec3> out;
    for (Vec2 p : Outline(size))
        out.push_back({p.x, 0, p.y});
    return out;
}

// 500 posts over the outline's bounds, each with the four marker points around it: 2,500 inside tests.
std::vector<Vec2> PostSamples(const std::vector<Vec2>& outline) {
    float x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
    for (Vec2 p : outline)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    std::vector<Vec2> samples;
    for (int i = 0; i < 25; ++i) {
        for (int j = 0; j < 20; ++j) {
            const Vec2 post{x0 + (x1 - x0) * (float(i) + 0.5f) / 25.0f,
                            y0 + (y1 - y0) * (float(j) + 0.5f) / 20.0f};
            for (Vec2 d : {Vec2{0.3f, 0}, Vec2{-0.3f, 0}, Vec2{0, 0.3f}, Vec2{0, -0.3f}, Vec2{0, 0}})
                samples.push_back(post + d);
        }
    }
    return samples;
}

void TriangulateLiteral(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Triangulator::TriangulateLiteral(outline));
    state.counters["points"] = double(outline.size());
}
// With working memory kept between calls, as an area keeps it between captures.
void TriangulateFast(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    Triangulator::Scratch scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(Triangulator::Triangulate(outline, scratch));
    state.counters["points"] = double(outline.size());
}
// Allocating its working memory at every call: glibc hands the freed top of the heap back to the system, so
// most of the extra time is the next call faulting those pages in again.
void TriangulateFastFresh(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Triangulator::Triangulate(outline));
    state.counters["points"] = double(outline.size());
}
BENCHMARK(TriangulateLiteral)->Arg(400)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TriangulateFast)->Arg(400)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TriangulateFastFresh)->Arg(3000)->Unit(benchmark::kMillisecond);

template <bool Literal> void PointInPolygonSum(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    const std::vector<Vec2> samples = PostSamples(outline);
    for (auto _ : state) {
        int inside = 0;
        for (Vec2 p : samples)
            inside += Literal ? PolygonInsideChecker::PointInPolygonLiteral(outline, p.x, p.y)
                              : PolygonInsideChecker::PointInPolygon(outline, p.x, p.y);
        benchmark::DoNotOptimize(inside);
    }
}
// Includes building the bands, as a caller does once per new outline.
void PointInPolygonBatch(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    const std::vector<Vec2> samples = PostSamples(outline);
    uint64_t fallbacks = 0;
    for (auto _ : state) {
        const PolygonInsideBatch batch(outline);
        int inside = 0;
        for (Vec2 p : samples)
            inside += batch.PointInPolygon(p);
        benchmark::DoNotOptimize(inside);
        fallbacks = batch.FallbackCount();
    }
    state.counters["angle_sums"] = double(fallbacks);
}
BENCHMARK(PointInPolygonSum<true>)
    ->Name("PointInPolygonLiteral")
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PointInPolygonSum<false>)
    ->Name("PointInPolygonSum")
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PointInPolygonBatch)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
// The bands alone, as every capture builds them for its new outline.
void PointInPolygonBatchBuild(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    PolygonInsideBatch batch;
    for (auto _ : state) {
        batch.Prepare(outline);
        benchmark::DoNotOptimize(batch.PointInPolygon(-1e6f, -1e6f)); // outside the bounds: no test
    }
}
BENCHMARK(PointInPolygonBatchBuild)->Arg(3000)->Unit(benchmark::kMillisecond);

// The edges of the triangulated outline, as the extrusion finds its outline edges.
template <bool Literal> void BuildEdges(benchmark::State& state) {
    const std::vector<Vec2>& outline = Outline(int(state.range(0)));
    const std::vector<int> triangles = Triangulator::Triangulate(outline);
    for (auto _ : state)
        benchmark::DoNotOptimize(Literal ? MeshExtrusion::BuildEdgesLiteral(int(outline.size()), triangles)
                                         : MeshExtrusion::BuildEdges(int(outline.size()), triangles));
}
BENCHMARK(BuildEdges<true>)->Name("BuildEdgesLiteral")->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildEdges<false>)->Name("BuildEdges")->Arg(3000)->Unit(benchmark::kMillisecond);

// The geometry of one capture's rebuild: the flat mesh, its reversed copy, the slab and the solid extruded
// from it and their reversed copies, and the area measured.
template <bool Literal> void AreaRebuild(benchmark::State& state) {
    const std::vector<Vec3> outline = Outline3(int(state.range(0)));
    const rt::Mat4 down[] = {rt::Mat4{}, rt::Mat4::TRS({0, -1.5f, 0}, rt::Quat::Identity(), Vec3::One())};
    const rt::Mat4 up[] = {rt::Mat4{}, rt::Mat4::TRS({0, 1.5f, 0}, rt::Quat::Identity(), Vec3::One())};
    auto extrude = [](const rt::Mesh& src, rt::Mesh& dst, std::span<const rt::Mat4> m, bool invert) {
        if constexpr (Literal) {
            std::vector<MeshExtrusion::Edge> edges =
                MeshExtrusion::BuildEdgesLiteral(int(src.vertices.size()), src.Triangles());
            std::erase_if(edges,
                          [](const MeshExtrusion::Edge& e) { return e.faceIndex[0] != e.faceIndex[1]; });
            MeshExtrusion::ExtrudeMesh(src, dst, m, edges, invert);
        } else {
            MeshExtrusion::ExtrudeMesh(src, dst, m, invert);
        }
    };
    Triangulator::Scratch scratch; // as an area keeps it
    for (auto _ : state) {
        rt::MeshPtr flat = std::make_shared<rt::Mesh>();
        flat->vertices = outline;
        flat->SetTriangles(Literal ? Triangulator::TriangulateLiteral(MeshGenerator::Vertices2D(outline))
                                   : Triangulator::Triangulate(MeshGenerator::Vertices2D(outline), scratch));
        flat->uv.assign(outline.size(), {0.1f, 0.9f});
        flat->normals.assign(outline.size(), Vec3::Up());
        flat->RecalculateBounds();
        const rt::Mesh flatReversed = flat->TurnedOver(false);
        rt::Mesh slab, solid;
        extrude(*flat, slab, down, false);
        extrude(*flat, solid, up, true);
        const rt::Mesh slabReversed = slab.TurnedOver(true), solidReversed = solid.TurnedOver(true);
        benchmark::DoNotOptimize(Orvo::Utility::MathExtensions::GetMeshSize(*flat));
        benchmark::DoNotOptimize(flatReversed.vertices.data());
        benchmark::DoNotOptimize(slabReversed.vertices.data());
        benchmark::DoNotOptimize(solidReversed.vertices.data());
    }
}
// The slab alone, swept into the storage of the last sweep as an area's slab is at every capture.
void Extrude(benchmark::State& state) {
    const std::vector<Vec3> outline = Outline3(int(state.range(0)));
    rt::MeshPtr flat = MeshGenerator::GenerateMesh(nullptr, outline);
    flat->uv.assign(outline.size(), {0.1f, 0.9f});
    const std::vector<MeshExtrusion::Edge> edges = MeshExtrusion::BuildManifoldEdges(*flat);
    const rt::Mat4 down[] = {rt::Mat4{}, rt::Mat4::TRS({0, -1.5f, 0}, rt::Quat::Identity(), Vec3::One())};
    rt::Mesh slab;
    for (auto _ : state) {
        MeshExtrusion::ExtrudeMesh(*flat, slab, down, edges, false);
        benchmark::DoNotOptimize(slab.normals.data());
    }
}
BENCHMARK(Extrude)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(AreaRebuild<true>)->Name("AreaRebuildLiteral")->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(AreaRebuild<false>)->Name("AreaRebuildFast")->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

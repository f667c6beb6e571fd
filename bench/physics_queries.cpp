// Raycasts and sphere sweeps over a field of 500 posts, a ground and a 20,000-triangle mesh: the world's
// broad phase and triangle hierarchy against testing every collider and every triangle.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "common/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriangleBvh.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

using namespace rt;

namespace {

// Builds one engine scene and a list of 1,024 queries, which the cast benchmarks run through
// either the Physics calls or BruteForce, so both sides of a comparison draw on the same rays.
// TheField makes the scene once and the benchmarks share it, so a collider that one of them adds
// has to be removed before it returns. BruteForce tests only what is listed in all, while Physics
// asks the engine's world, and the two match only as long as the list is complete. The listed
// pointers own nothing: the engine holds the objects and, being declared first, is destroyed last.
struct Field {
    Engine engine;
    std::vector<Collider*> all;
    struct Query {
        Vec3 origin, dir;
        float length;
    };
    std::vector<Query> queries;

    Field() {
        engine.Get<PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json"); // the layer names
        auto& ground = engine.CreateObject("Ground");
        // The box is 1 high, so its top lies at -0.4, which is 0.9 below the height the rays start
        // from.
        ground.transform().SetPosition({0, -0.9f, 0});
        auto& box = ground.AddComponent<BoxCollider>();
        box.SetSize({100, 1, 100});
        all.push_back(&box);
        for (int i = 0; i < 500; ++i) {
            auto& o = engine.CreateObject("Post");
            o.SetLayer(LayerMask::NameToLayer("wrapper"));
            // 25 columns by 20 rows, 2 apart: i = 27 gives column 2 and row 1, so x = -20 and z =
            // -18.
            o.transform().SetPosition({float(i % 25) * 2.0f - 24.0f, 0, float(i / 25) * 2.0f - 20.0f});
            auto& c = o.AddComponent<CapsuleCollider>();
            c.SetRadius(0.3f);
            c.SetHeight(4.4f);
            c.SetCenter({0, 0.8f, 0});
            all.push_back(&c);
        }
        auto& area = engine.CreateObject("Area");
        area.SetLayer(LayerMask::NameToLayer("areaMesh"));
        area.transform().SetPosition({0, -0.55f, 0});
        auto& m = area.AddComponent<MeshCollider>();
        m.SetSharedMesh(testkit::TestWorld::Grid(100, 48)); // 20,000 triangles
        all.push_back(&m);

        // Rays at rope height in every direction over the field, and probes straight down.
        std::mt19937 rng(3);
        // The seed is fixed, so each run of the same build gets the same queries.
        std::uniform_real_distribution<float> pos(-24, 24), unit(-1, 1), len(1, 20);
        for (int i = 0; i < 1024; ++i) {
            Vec3 o{pos(rng), 0.5f, pos(rng)};
            // Every fourth query is a probe of length 2, reaching from 0.5 down to -1.5 and so
            // past the ground's top; the others stay level.
            Vec3 d = i % 4 == 0 ? Vec3::Down() : Vec3{unit(rng), 0, unit(rng)}.Normalized();
            if (d.SqrMagnitude() == 0) d = {1, 0, 0};
            queries.push_back({o, d, i % 4 == 0 ? 2.0f : len(rng)});
        }
        // Done here, ahead of the timed loops, so that the first query measured doesn't pay for
        // taking in the whole new field.
        engine.Get<PhysicsWorld>().Sync();
    }

    // Every collider, and every triangle of the mesh, tested in turn.
    bool BruteForce(const Query& q, float radius, RaycastHit& best) {
        bool found = false;
        // Keeps the nearest hit, and the earlier one on a tie. The found test comes first because
        // best holds nothing usable until a hit is stored; with no hit it is left as the caller
        // passed it.
        auto consider = [&](Collider* c, const shapes::SurfaceHit& h) {
            if (!found || h.t < best.distance) best = {h.point, h.normal, h.t, c}, found = true;
        };
        for (Collider* c : all) {
            const ColliderShape& s = c->shape();
            if (s.kind == ShapeKind::Mesh) {
                for (int i = 0; i < s.Tree()->TriangleCount(); ++i) {
                    shapes::SurfaceHit h;
                    shapes::Triangle t = narrow::WorldTriangle(s, i);
                    bool hit = radius > 0 ? shapes::SweepSphereTriangle(q.origin, q.dir, radius, t, q.length,
                                                                        false, h)
                                          : shapes::RayTriangle(q.origin, q.dir, t, q.length, false, h);
                    if (hit) consider(c, h);
                }
                continue;
            }
            shapes::SurfaceHit h;
            if (radius > 0) {
                // A collider that the sphere already overlaps at its start is passed over. With
                // radius 0.5 against a post's 0.3, that is any post whose axis is less than 0.8
                // away from the origin.
                if (!narrow::OverlapSphere(s, q.origin, radius) &&
                    narrow::SphereSweep(s, q.origin, q.dir, radius, q.length, false, h))
                    consider(c, h);
            } else if (narrow::Raycast(s, q.origin, q.dir, q.length, false, h)) {
                consider(c, h);
            }
        }
        return found;
    }
};

Field& TheField() {
    static Field f;
    return f;
}

void BM_Raycast(benchmark::State& state) {
    Field& f = TheField();
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // The mask wraps the index, 1024 going back to 0. It works only because the number of
        // queries is a power of two, so the two must change together.
        const auto& q = f.queries[i++ & 1023];
        benchmark::DoNotOptimize(Physics::Raycast(q.origin, q.dir, hit, q.length));
    }
}

void BM_RaycastBruteForce(benchmark::State& state) {
    Field& f = TheField();
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.BruteForce(f.queries[i++ & 1023], 0, hit));
}

void BM_SphereCast(benchmark::State& state) {
    Field& f = TheField();
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const auto& q = f.queries[i++ & 1023];
        benchmark::DoNotOptimize(Physics::SphereCast(q.origin, 0.5f, q.dir, hit, q.length));
    }
}

void BM_SphereCastBruteForce(benchmark::State& state) {
    Field& f = TheField();
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.BruteForce(f.queries[i++ & 1023], 0.5f, hit));
}

// The rope's body is replaced every frame: a strip of a few hundred triangles, rebuilt and then cast against.
void BM_RopeMeshReplaceAndCast(benchmark::State& state) {
    Field& f = TheField();
    auto& rope = f.engine.CreateObject("Rope");
    rope.SetLayer(LayerMask::NameToLayer("line"));
    auto& m = rope.AddComponent<MeshCollider>();
    std::vector<MeshPtr> meshes;
    for (int k = 0; k < 2; ++k) {
        auto mesh = std::make_shared<Mesh>();
        for (int i = 0; i <= 150; ++i) {
            float x = float(i) * 0.2f - 15.0f, z = std::sin(float(i) * 0.1f + float(k)) * 5.0f;
            mesh->vertices.push_back({x, 0.2f, z});
            mesh->vertices.push_back({x, 0.8f, z});
        }
        std::vector<int> tris;
        for (int i = 0; i < 150; ++i) {
            int a = 2 * i;
            // Quad i = 1 has a = 2 and gives triangles 2, 3, 5 and 2, 5, 4; even indices are the
            // lower edge, odd ones the upper.
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        mesh->SetTriangles(std::move(tris));
        meshes.push_back(mesh);
    }
    size_t i = 0;
    RaycastHit hit;
    const int ropes = LayerMask::GetMask({"line"});
    for (auto _ : state) {
        // Alternating two meshes of different phase hands the collider another mesh on each pass,
        // never the one it already has.
        m.SetSharedMesh(meshes[i & 1]);
        benchmark::DoNotOptimize(Physics::Raycast({0, 0.5f, -10}, {0, 0, 1}, hit, 20, ropes));
        ++i;
    }
    // The field outlives this benchmark and each repetition adds its own rope, so a rope left
    // behind would pile up and stand in the way of later casts. No frame runs here, hence the
    // explicit end of frame.
    f.engine.Destroy(rope);
    f.engine.EndOfFrame();
}

} // namespace

BENCHMARK(BM_Raycast)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RaycastBruteForce)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SphereCast)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SphereCastBruteForce)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RopeMeshReplaceAndCast)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();

// One frame of a rope with 100 bend points on 100 posts: the rope's pipeline (re-anchor check, drawing,
// wrap cast, batches, hand-off of every touched post), its collision body rebaked and its hierarchy rebuilt,
// the end box, and the follower of the post it ends at. The character stands still, so no point is added;
// tweens are stopped so that the posts' pops do not swell them under the rope.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/Frames.h"
#include "common/GameParts.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/WrapperColorHandler.h"
#include "game/presentation/AtlasHolderSO.h"
#include "game/rope/CharacterFollower.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LineCollision.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

using namespace rt;

namespace {

constexpr int kBends = 100;

struct RopeField {
    Engine engine;
    Orvo::CharacterLineHandler* line = nullptr;
    Orvo::LineCollision* body = nullptr;
    Orvo::CharacterFollower* lastFollower = nullptr;
    PhysicsWorld& physics = engine.Get<PhysicsWorld>();

    RopeField() {
        physics.LoadSettings(LASSOLAND_SOURCE_DIR "/content/physics.json");
        auto atlas = testkit::MakeAtlas("red");
        testkit::PostOptions postOptions;
        postOptions.halo = false;
        postOptions.markerOffset = 0;
        postOptions.colliderRadius = 0.5f;
        postOptions.neutral = Material::Create(MaterialDesc{});
        postOptions.follower = true;

        // Posts on a spiral, each with a model renderer and its colour handler as the post template has.
        engine.BeginBuild();
        std::vector<Orvo::RopeWrapperBase*> posts;
        std::vector<Vec3> bends;
        for (int i = 0; i < kBends; ++i) {
            float a = float(i) * 0.45f, r = 4.0f + float(i) * 0.25f;
            Vec3 centre{std::cos(a) * r, 0, std::sin(a) * r};
            posts.push_back(testkit::MakePost(engine, centre, postOptions).post);
            // The bend point on the side facing away from the spiral's centre, at rope height.
            bends.push_back(centre + Vec3{std::cos(a), 0, std::sin(a)} * 0.5f + Vec3{0, -0.4f, 0});
        }

        GameObject& root = engine.CreateObject("Player");
        root.SetLayer(LayerMask::NameToLayer("character"));
        Vec3 last = bends.back();
        root.transform().SetPosition(last * 1.08f);
        auto& controller = root.AddComponent<CharacterController>();
        controller.SetCenter({0, 1, 0});
        root.AddComponent<Orvo::CharacterWrapperHandler>().SetAtlas(atlas);
        root.AddComponent<Orvo::CharacterAreaCreator>();
        line = &root.AddComponent<Orvo::CharacterLineHandler>();
        GameObject& rope = engine.CreateObject("Rope", &root.transform());
        rope.SetLayer(LayerMask::NameToLayer("line"));
        auto& renderer = rope.AddComponent<LineRenderer>();
        renderer.startWidth = renderer.endWidth = 0.25f;
        rope.AddComponent<MeshCollider>();
        body = &rope.AddComponent<Orvo::LineCollision>();
        GameObject& end = engine.CreateObject("End", &rope.transform());
        end.SetLayer(LayerMask::NameToLayer("line"));
        end.AddComponent<BoxCollider>().SetSize({1, 1, 3});
        engine.EndBuild();

        // Let the posts and the rope settle (the rope detaches from the character), then lay the rope.
        for (int i = 0; i < 30; ++i)
            engine.Frame(testkit::kFrameTime);
        // A post's pop swells its collider and would lay extra bend points: keep the rope as laid.
        engine.hooks.tweens.Clear();
        line->ropePoints.clear();
        line->ropePoints.push_back(std::make_shared<Orvo::RopePoint>(Vec3{0, -0.4f, 0}, Vec3{}, nullptr));
        for (int i = 0; i < kBends; ++i)
            line->ropePoints.push_back(
                std::make_shared<Orvo::RopePoint>(bends[size_t(i)], Vec3{}, posts[size_t(i)]));
        line->ropePoints.push_back(
            std::make_shared<Orvo::RopePoint>(root.transform().position(), Vec3{}, nullptr));
        line->GetWrappersBetween();
        lastFollower = posts.back()->GetComponent<Orvo::CharacterFollower>();
        for (int i = 0; i < 5; ++i)
            engine.Frame(testkit::kFrameTime);
    }

    /// The rope's own work in one frame, in frame order, and the physics refresh of its new body.
    void RopeFrame() {
        line->Update();
        body->Update();
        lastFollower->Update();
        body->LateUpdate();
        physics.Sync();
    }
};

void BM_RopePipeline(benchmark::State& state) {
    RopeField f;
    if (f.line->GetRopePointCount() != kBends + 2 || f.line->stickedWrappers.size() < size_t(kBends) / 2)
        state.SkipWithError("rope not laid as planned");
    f.RopeFrame();
    const long before = testkit::Allocations();
    for (auto _ : state) {
        f.RopeFrame();
        benchmark::ClobberMemory();
    }
    state.counters["allocsPerFrame"] = double(testkit::Allocations() - before) / double(state.iterations());
    state.counters["points"] = double(f.line->GetRopePointCount());
    state.counters["touchedPosts"] = double(f.line->stickedWrappers.size());
}
BENCHMARK(BM_RopePipeline)->Unit(benchmark::kMicrosecond);

/// The whole frame of this small world (physics steps, every component, tweens of the 100 posts).
void BM_RopeWorldFrame(benchmark::State& state) {
    RopeField f;
    if (f.line->GetRopePointCount() != kBends + 2) state.SkipWithError("rope not laid as planned");
    for (auto _ : state)
        f.engine.Frame(testkit::kFrameTime);
    state.counters["points"] = double(f.line->GetRopePointCount());
}
BENCHMARK(BM_RopeWorldFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

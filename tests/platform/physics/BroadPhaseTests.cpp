// The grid and the triangle hierarchy must answer exactly as testing every collider and every triangle would.

#include <gtest/gtest.h>

#include <random>

#include "common/TestWorld.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/Physics.h"

using namespace rt;
using testkit::TestWorld;

namespace {

// A crowded world plus a plain list of its colliders, so that the same query can go to Physics and
// to a loop over the list. The pointers in all don't own anything; they refer to objects made
// through w. Their order matters: 0 is the ground, 1 to 500 the posts, 501 to 504 the meshes, then
// the two boxes.
struct Field {
    TestWorld w{false};
    std::vector<Collider*> all;
    Field() {
        all.push_back(&w.Ground());
        // 25 columns by 20 rows, two units apart, with small shifts that break the exact
        // alignment. For i = 26 that is column 1, row 1: x = 2 - 24 + 0.6 = -21.4 and z = 2 - 20 +
        // 0.2 = -17.8.
        for (int i = 0; i < 500; ++i) {
            float x = float(i % 25) * 2.0f - 24.0f + float(i % 3) * 0.3f;
            float z = float(i / 25) * 2.0f - 20.0f + float(i % 5) * 0.2f;
            all.push_back(&w.Post({x, 0, z}, 0.3f, 3.0f));
        }
        for (int k = 0; k < 4; ++k) {
            // k % 2 picks the side in x and k / 2 the side in z, so k = 3 lies at (10, -0.55, 10)
            // and becomes all[504].
            Vec3 at{k % 2 ? 10.0f : -10.0f, -0.55f, k / 2 ? 10.0f : -10.0f};
            all.push_back(
                &w.MeshObject(TestWorld::Grid(50, 14), at, Quat::Euler(0, float(k) * 10.0f, 0), 12));
        }
        // A rope-like strip replaced every frame, and a few boxes.
        all.push_back(&w.Box({3, 0.5f, 3}, {4, 1, 0.5f}, Quat::Euler(0, 30, 0)));
        all.push_back(&w.Box({-7, 0.5f, 6}, {1, 1, 1}));
    }
    // The reference: every collider, nearest first, ties by creation order.
    bool BruteRay(Vec3 o, Vec3 d, float maxT, RaycastHit& best) {
        bool found = false;
        for (Collider* c : all) {
            shapes::SurfaceHit h;
            if (!narrow::Raycast(c->shape(), o, d, maxT, false, h)) continue;
            // best is read only once something has been found, so the caller may pass it
            // uninitialised. It stays untouched on a miss.
            if (!found || h.t < best.distance ||
                (h.t == best.distance && c->colliderId() < best.collider->colliderId()))
                best = {h.point, h.normal, h.t, c}, found = true;
        }
        return found;
    }
    bool BruteSweep(Vec3 o, Vec3 d, float r, float maxT, RaycastHit& best) {
        bool found = false;
        for (Collider* c : all) {
            shapes::SurfaceHit h;
            // A collider the sphere already overlaps at its start is left out, so SphereCast must
            // pass over it as well to agree.
            if (narrow::OverlapSphere(c->shape(), o, r)) continue;
            if (!narrow::SphereSweep(c->shape(), o, d, r, maxT, false, h)) continue;
            if (!found || h.t < best.distance ||
                (h.t == best.distance && c->colliderId() < best.collider->colliderId()))
                best = {h.point, h.normal, h.t, c}, found = true;
        }
        return found;
    }
};

} // namespace

TEST(BroadPhase, MatchesTestingEveryCollider) {
    Field f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-30, 30), height(-1, 3), unit(-1, 1), len(0.5f, 60);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        // The fixed seed repeats the same queries on each run. Braces evaluate their arguments
        // from left to right, which keeps the order of the draws defined.
        Vec3 o{pos(rng), height(rng), pos(rng)};
        Vec3 d = Vec3{unit(rng), unit(rng) * 0.5f, unit(rng)}.Normalized();
        if (i % 4 == 0) d = Vec3::Down(); // the area and ground probes
        if (d.SqrMagnitude() == 0) continue;
        d = d.Normalized(); // as the world does: the references get the very same direction
        float maxT = len(rng);
        RaycastHit got, want;
        bool g = Physics::Raycast(o, d, got, maxT), b = f.BruteRay(o, d, maxT, want);
        ASSERT_EQ(g, b) << "ray " << i;
        // On a miss got may still hold an earlier result, so it's compared only after a hit.
        if (g) {
            ++hits;
            EXPECT_EQ(got.collider, want.collider) << "ray " << i;
            EXPECT_NEAR(got.distance, want.distance, 1e-4f) << "ray " << i;
        }
        float r = 0.1f + 0.9f * std::fabs(unit(rng));
        g = Physics::SphereCast(o, r, d, got, maxT), b = f.BruteSweep(o, d, r, maxT, want);
        ASSERT_EQ(g, b) << "sweep " << i;
        if (g) {
            EXPECT_EQ(got.collider, want.collider) << "sweep " << i;
            EXPECT_NEAR(got.distance, want.distance, 1e-4f) << "sweep " << i;
        }
    }
    EXPECT_GT(hits, 500) << "the sample should mostly hit something";
}

TEST(BroadPhase, RayAcrossTheFieldTestsAHandfulOfShapes) {
    Field f;
    RaycastHit hit;
    // Between two rows of posts and over the areas, then straight down onto an area.
    ASSERT_TRUE(Physics::Raycast({-30, 1, -19.0f}, {1, 0, 0}, hit, 100, 1 << 6));
    EXPECT_LE(f.w.physics.lastQueryCandidates(), 8);
    // The mask keeps only layer 12, the one given to the meshes. The ray runs from y = 1 to y = -1
    // and so crosses the mesh placed at -0.55.
    ASSERT_TRUE(Physics::Raycast({10, 1, 10}, {0, -1, 0}, hit, 2, 1 << 12));
    EXPECT_EQ(hit.collider, f.all[504]);
    EXPECT_LE(f.w.physics.lastQueryCandidates(), 2);
}

// Casts and overlaps against shapes whose answers are known in closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/TestWorld.h"
#include "platform/physics/Physics.h"

using namespace rt;
using testkit::TestWorld;

namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kTol) << what;
    EXPECT_NEAR(a.y, b.y, kTol) << what;
    EXPECT_NEAR(a.z, b.z, kTol) << what;
}

struct RayCase {
    const char* name;
    std::function<Collider&(TestWorld&)> build;
    Vec3 origin, dir;
    float maxDistance;
    bool hits;
    float distance;
    Vec3 normal;
};

const float kS2 = std::sqrt(0.5f);

} // namespace

TEST(Raycast, MeetsEachShapeWhereGeometrySays) {
    const RayCase cases[] = {
        {"sphere front",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {-5, 0, 0},
         {1, 0, 0},
         100,
         true,
         4,
         {-1, 0, 0}},
        {"sphere off to the side",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {-5, 0, 0.6f},
         {1, 0, 0},
         100,
         true,
         5 - 0.8f,
         {-0.8f, 0, 0.6f}},
        {"sphere from inside",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {0.2f, 0, 0},
         {1, 0, 0},
         100,
         false,
         0,
         {}},
        {"sphere beyond max distance",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.9f,
         false,
         0,
         {}},
        // Vertical capsule: core from y = -1 to 1, radius 0.5.
        {"capsule side",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3);
         },
         {-5, 0.7f, 0},
         {1, 0, 0},
         100,
         true,
         4.5f,
         {-1, 0, 0}},
        {"capsule top cap",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3);
         },
         {0, 5, 0},
         {0, -1, 0},
         100,
         true,
         3.5f,
         {0, 1, 0}},
        {"capsule cap off axis",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3);
         },
         {0.3f, 5, 0},
         {0, -1, 0},
         100,
         true,
         4 - 0.4f,
         {0.6f, 0.8f, 0}},
        {"capsule along x",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3, 0);
         },
         {-5, 0, 0},
         {1, 0, 0},
         100,
         true,
         3.5f,
         {-1, 0, 0}},
        {"capsule diagonal",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3);
         },
         {-5 * kS2, 0, -5 * kS2},
         {kS2, 0, kS2},
         100,
         true,
         4.5f,
         {-kS2, 0, -kS2}},
        {"box face",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {0, 0, -5},
         {0, 0, 1},
         100,
         true,
         4,
         {0, 0, -1}},
        {"box from inside",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {0.5f, 0, 0},
         {1, 0, 0},
         100,
         false,
         0,
         {}},
        {"box turned 45 degrees",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2}, Quat::Euler(0, 45, 0));
         },
         {-5, 0.3f, 0},
         {1, 0, 0},
         100,
         true,
         5 - std::sqrt(2.0f) + 0.0f,
         {}},
        {"box missed",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {0, 1.01f, -5},
         {0, 0, 1},
         100,
         false,
         0,
         {}},
    };
    for (const RayCase& c : cases) {
        TestWorld w(false);
        Collider& target = c.build(w);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance);
        ASSERT_EQ(got, c.hits) << c.name;
        if (!got) continue;
        EXPECT_EQ(hit.collider, &target) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, kTol) << c.name;
        ExpectNear(hit.point, c.origin + c.dir.Normalized() * c.distance, c.name);
        if (c.normal.SqrMagnitude() > 0) ExpectNear(hit.normal, c.normal, c.name);
    }
}

TEST(Raycast, TiltedMeshFrontFacesOnly) {
    // A quad facing up, turned 30 degrees about x: the ray straight down meets the plane through the origin.
    TestWorld w(false);
    Quat tilt = Quat::Euler(30, 0, 0);
    MeshCollider& mesh = w.MeshObject(TestWorld::Quad(3), {}, tilt);
    Vec3 n = tilt * Vec3::Up();
    struct Case {
        Vec3 origin, dir;
        bool hits;
    } cases[] = {{{0, 5, 0}, {0, -1, 0}, true},
                 {{0, 5, 1}, {0, -1, 0}, true},
                 {{0.5f, 5, -1}, {0, -1, 0}, true},
                 {{0, -5, 1}, {0, 1, 0}, false},  // from behind
                 {{5, 5, 0}, {0, -1, 0}, false}}; // beside the quad
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit);
        ASSERT_EQ(got, c.hits) << c.origin.x << "," << c.origin.z;
        if (!got) continue;
        // Plane n·p = 0 met at height y = −(n.x·x + n.z·z) / n.y.
        float y = -(n.x * c.origin.x + n.z * c.origin.z) / n.y;
        EXPECT_NEAR(hit.distance, c.origin.y - y, kTol);
        ExpectNear(hit.normal, n, "tilted normal");
        EXPECT_EQ(hit.collider, &mesh);
    }
    // The one switch for back faces.
    PhysicsSettings s = w.physics.settings();
    s.queriesHitBackfaces = true;
    w.physics.SetSettings(s);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, -5, 1}, {0, 1, 0}, hit));
    ExpectNear(hit.normal, -n, "back face normal faces the ray");
}

TEST(Raycast, MasksTriggersAndOrder) {
    TestWorld w(false);
    Collider& nearExcluded = w.Sphere({2, 0, 0}, 0.5f, 6);
    Collider& far = w.Sphere({6, 0, 0}, 0.5f, 7);
    Collider& trigger = w.Box({4, 0, 0}, {1, 1, 1});
    trigger.SetIsTrigger(true);
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 7));
    EXPECT_EQ(hit.collider, &far);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, ~(1 << 6)));
    EXPECT_EQ(hit.collider, &trigger) << "queries hit triggers by default";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, ~(1 << 6), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 9));

    auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, &nearExcluded);
    EXPECT_EQ(all[1].collider, &trigger);
    EXPECT_EQ(all[2].collider, &far);
    EXPECT_NEAR(all[1].distance, 3.5f, kTol);

    // Linecast stops at its end point.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {1.4f, 0, 0}, hit));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {1.6f, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 1.5f, kTol);
    EXPECT_EQ(hit.gameObject(), &nearExcluded.gameObject());
}

TEST(Raycast, DisabledDestroyedAndMovedColliders) {
    TestWorld w(false);
    SphereCollider& s = w.Sphere({3, 0, 0}, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    s.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    s.SetEnabled(true);
    s.transform().SetPosition({30, 0, 0}); // far across the grid
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 29.5f, kTol);
    s.SetRadius(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 29.0f, kTol);
    w.engine.Destroy(s.gameObject());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit)) << "a destroyed collider is absent at once";
}

TEST(SphereCast, SweepsAgainstShapes) {
    struct Case {
        const char* name;
        std::function<Collider&(TestWorld&)> build;
        Vec3 origin, dir;
        float radius;
        bool hits;
        float distance;
        Vec3 point, normal;
    } cases[] = {
        {"sphere",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {-5, 0, 0},
         {1, 0, 0},
         0.5f,
         true,
         3.5f,
         {-1, 0, 0},
         {-1, 0, 0}},
        {"box face",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {-5, 0.2f, 0.3f},
         {1, 0, 0},
         0.5f,
         true,
         3.5f,
         {-1, 0.2f, 0.3f},
         {-1, 0, 0}},
        // Past the face (z = 1.3 > 1) the rounded edge at x = −1, z = 1 is met where (x + 1)² + 0.3² = 0.5².
        {"box edge",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {-5, 0, 1.3f},
         {1, 0, 0},
         0.5f,
         true,
         3.6f,
         {-1, 0, 1},
         {-0.8f, 0, 0.6f}},
        {"box corner missed",
         [](TestWorld& w) -> Collider& {
             return w.Box({0, 0, 0}, {2, 2, 2});
         },
         {-5, 1.4f, 1.4f},
         {1, 0, 0},
         0.5f,
         false,
         0,
         {},
         {}},
        {"capsule",
         [](TestWorld& w) -> Collider& {
             return w.Capsule({0, 0, 0}, 0.5f, 3);
         },
         {-5, 0, 0},
         {1, 0, 0},
         1,
         true,
         3.5f,
         {-0.5f, 0, 0},
         {-1, 0, 0}},
        {"mesh floor from above",
         [](TestWorld& w) -> Collider& { return w.MeshObject(TestWorld::Quad(2)); },
         {0.5f, 4, 0.5f},
         {0, -1, 0},
         1,
         true,
         3,
         {0.5f, 0, 0.5f},
         {0, 1, 0}},
        {"mesh floor edge",
         [](TestWorld& w) -> Collider& { return w.MeshObject(TestWorld::Quad(2)); },
         {2.6f, 4, 0},
         {0, -1, 0},
         1,
         true,
         4 - 0.8f,
         {2, 0, 0},
         {0.6f, 0.8f, 0}},
        {"mesh floor from below",
         [](TestWorld& w) -> Collider& { return w.MeshObject(TestWorld::Quad(2)); },
         {0, -4, 0},
         {0, 1, 0},
         1,
         false,
         0,
         {},
         {}},
        {"overlapping at start",
         [](TestWorld& w) -> Collider& {
             return w.Sphere({0, 0, 0}, 1);
         },
         {0.5f, 0, 0},
         {1, 0, 0},
         0.5f,
         false,
         0,
         {},
         {}},
    };
    for (const auto& c : cases) {
        TestWorld w(false);
        Collider& target = c.build(w);
        RaycastHit hit;
        bool got = Physics::SphereCast(c.origin, c.radius, c.dir, hit);
        ASSERT_EQ(got, c.hits) << c.name;
        if (!got) continue;
        EXPECT_EQ(hit.collider, &target) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, kTol) << c.name;
        ExpectNear(hit.point, c.point, c.name);
        ExpectNear(hit.normal, c.normal, c.name);
    }
}

TEST(SphereCast, AllIncludesInitialOverlapsAtDistanceZero) {
    TestWorld w(false);
    Collider& around = w.Box({0, 0, 0}, {1, 1, 1});    // holds the start
    Collider& touching = w.Sphere({0, 0, 1.2f}, 0.5f); // overlaps the start sphere, centre outside
    Collider& ahead = w.Sphere({5, 0, 0}, 0.5f);
    Collider& behind = w.Sphere({-5, 0, 0}, 0.5f);
    std::vector<RaycastHit> hits;
    int n = Physics::SphereCastNonAlloc({0, 0, 0}, 1, {1, 0, 0}, hits, 10);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].collider, &around);
    EXPECT_EQ(hits[1].collider, &touching);
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[1].distance, 0);
    ExpectNear(hits[0].point, {0, 0, 0}, "origin inside: the origin");
    ExpectNear(hits[1].point, {0, 0, 0.7f}, "nearest point of the overlapped collider");
    ExpectNear(hits[1].normal, {-1, 0, 0}, "normal against the sweep");
    EXPECT_EQ(hits[2].collider, &ahead);
    EXPECT_NEAR(hits[2].distance, 3.5f, kTol);
    (void)behind;

    // The first-hit form skips what it starts in.
    RaycastHit first;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1, {1, 0, 0}, first, 10));
    EXPECT_EQ(first.collider, &ahead);
    // Masks apply to the overlaps too.
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 1, {1, 0, 0}, hits, 10, 1 << 5), 0);
}

TEST(OverlapSphere, SharedPointsOnly) {
    TestWorld w(false);
    Collider& box = w.Box({0, 0, 0}, {2, 2, 2});
    Collider& capsule = w.Capsule({3, 0, 0}, 0.5f, 3);
    Collider& mesh = w.MeshObject(TestWorld::Quad(1), {0, -3, 0});
    struct Case {
        Vec3 c;
        float r;
        std::vector<Collider*> expected;
    } cases[] = {{{0, 0, 0}, 0.1f, {&box}},
                 {{1.9f, 0, 0}, 0.95f, {&box, &capsule}},
                 {{1.9f, 0, 0}, 0.5f, {}},
                 {{0, -2.5f, 0}, 0.6f, {&mesh}},
                 {{1.6f, 1.6f, 0}, 0.8f, {}}}; // near the box's corner region but outside the rounding
    for (const auto& c : cases)
        EXPECT_EQ(Physics::OverlapSphere(c.c, c.r), c.expected) << c.c.x << " " << c.r;
}

TEST(MeshCollider, FollowsReplacedAndEditedMeshes) {
    TestWorld w(false);
    MeshCollider& m = w.MeshObject(TestWorld::Quad(1));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    m.SetSharedMesh(TestWorld::Quad(10));
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    // Edited in place: the revision tells the collider to rebuild.
    auto mesh = m.sharedMesh();
    for (Vec3& v : mesh->vertices)
        v.y = 2;
    mesh->Touch();
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3, kTol);
    // Moved well away from the box the mesh last worked out: the collider's bounds follow the vertices.
    for (Vec3& v : mesh->vertices)
        v.x += 40;
    mesh->Touch();
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({45, 5, 0}, {0, -1, 0}, hit));
    // Assigned over as a whole, with no Touch: the collider follows too.
    *mesh = *TestWorld::Quad(1);
    EXPECT_FALSE(Physics::Raycast({45, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, hit));
    m.SetSharedMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
}

namespace {

rt::MeshPtr TurnedOver(const Mesh& mesh) {
    return std::make_shared<Mesh>(mesh.TurnedOver(false));
}

// Casts from above and below at each of a few spots on a collider standing at `x`: hit or not, and how far.
std::vector<float> Probe(float x) {
    std::vector<float> seen;
    for (Vec3 spot : {Vec3{0.3f, 0, 0.2f}, Vec3{-3.1f, 0, 2.6f}, Vec3{3.9f, 0, -3.9f}, Vec3{5, 0, 0}}) {
        for (float from : {5.0f, -5.0f}) {
            RaycastHit hit;
            const Vec3 origin = Vec3{x, from, 0} + spot;
            seen.push_back(Physics::Raycast(origin, {0, from > 0 ? -1.0f : 1.0f, 0}, hit) ? hit.distance
                                                                                          : -1);
        }
    }
    return seen;
}

} // namespace

// A collider whose mesh is another's turned over copies that one's tree turned: casts see its faces exactly
// as with a tree of its own, from the side they now face, and overlaps find them; once its mesh is something
// else it builds its own.
TEST(MeshCollider, TurnedCopyTakesTheTreeOfItsOriginal) {
    TestWorld w(false);
    const MeshPtr up = TestWorld::Grid(8, 8);
    MeshCollider& original = w.MeshObject(up, {0, 0, 0});
    MeshCollider& shared = w.MeshObject(TurnedOver(*up), {20, 0, 0});
    shared.ShareTreeWith(&original);
    w.MeshObject(TurnedOver(*up), {40, 0, 0}); // the same, with a tree of its own

    const std::vector<float> own = Probe(40);
    EXPECT_EQ(Probe(20), own);
    EXPECT_NE(Probe(0), own); // the original faces the other way
    EXPECT_EQ(own[0], -1.0f); // from above the turned faces are back faces
    EXPECT_FLOAT_EQ(own[1], 5.0f);
    // Overlaps test the triangles' own boxes, which the copied tree carries too.
    for (float x : {20.0f, 40.0f})
        EXPECT_EQ(Physics::OverlapSphere({x + 0.3f, 0.2f, 0.2f}, 0.5f).size(), 1u) << x;

    // Edited so that it is no longer the original turned over: its own tree, at the new height.
    auto mesh = shared.sharedMesh();
    for (Vec3& v : mesh->vertices)
        v.y = 1;
    mesh->Touch();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20.3f, -5, 0.2f}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 6, kTol);

    // The original gone: a new mesh is built as usual.
    w.engine.Destroy(original.gameObject());
    w.Frames(1);
    shared.SetSharedMesh(TurnedOver(*up));
    EXPECT_EQ(Probe(20), own);
}

// The yes-or-no cast stops at the first triangle it meets; it must answer as the nearest-hit cast does, on
// meshes whose triangles' boxes overlap heavily (a fan of slivers and its turned-over copy, as an area and
// its reversed copy lie), on solid shapes, with masks and triggers, from either side and at every reach; also
// when it tries first the collider the previous ray met.
TEST(Raycast, YesOrNoCastAgreesWithTheNearestHit) {
    TestWorld w(false);
    auto fan = std::make_shared<Mesh>();
    fan->vertices.push_back({0, 0, 0});
    const int spokes = 40;
    for (int i = 0; i <= spokes; ++i) {
        float a = 3.0f * float(i) / float(spokes);
        fan->vertices.push_back({6 * std::cos(a), 0, 6 * std::sin(a)});
    }
    std::vector<int> tris;
    for (int i = 1; i <= spokes; ++i)
        tris.insert(tris.end(), {0, i + 1, i});
    fan->SetTriangles(std::move(tris));
    auto turned = std::make_shared<Mesh>(fan->TurnedOver(true));
    w.MeshObject(fan, {0, 0.5f, 0}, {}, 8);
    w.MeshObject(turned, {0, 0.5f, 0}, {}, 9);
    w.MeshObject(TestWorld::Grid(6, 8), {1, -1, 1}, Quat::Euler(0, 20, 0), 8);
    w.Sphere({-4, 0, 3}, 1, 10).SetIsTrigger(true);
    w.Box({3, 0, -3}, {1, 2, 1}, {}, 10);

    uint32_t state = 12345;
    auto next = [&] { return float((state = state * 1664525u + 1013904223u) >> 8) / float(1 << 24); };
    const int masks[] = {~0, 1 << 8, 1 << 9, 1 << 10, 1 << 3};
    int hits = 0, misses = 0;
    Ref<Collider> hint; // the collider met by the ray before, met or not by this one
    for (int i = 0; i < 2000; ++i) {
        // Mostly straight down from above the meshes, as the area check casts; some up, some any way.
        Vec3 o{next() * 12 - 6, next() * 3, next() * 12 - 6};
        Vec3 d = i % 4 == 0   ? Vec3{next() - 0.5f, next() - 0.5f, next() - 0.5f}
                 : i % 4 == 1 ? Vec3::Up()
                              : Vec3::Down();
        float reach = next() * 6;
        int mask = masks[i % 5];
        QueryTriggerInteraction q =
            i % 7 ? QueryTriggerInteraction::UseGlobal : QueryTriggerInteraction::Ignore;
        RaycastHit hit;
        bool nearest = Physics::Raycast(o, d, hit, reach, mask, q);
        ASSERT_EQ(Physics::Raycast(o, d, reach, mask, q), nearest) << "ray " << i;
        ASSERT_EQ(w.physics.RaycastAny(hint, o, d, reach, mask, {}, q), nearest) << "ray " << i << ", hinted";
        ASSERT_EQ(bool(hint), nearest);
        (nearest ? hits : misses)++;
    }
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 150);
}

// The query revision of a layer grows with every change a query over it could see, and only with those: a
// result kept with it stays right while it stands still.
TEST(QueryRevision, GrowsWithEveryChangeOnTheLayerAndOnlyThen) {
    TestWorld w(false);
    constexpr int kArea = 12, kOther = 3;
    MeshCollider& m = w.MeshObject(TestWorld::Quad(1), {}, {}, kArea);
    SphereCollider& elsewhere = w.Sphere({5, 0, 0}, 0.5f, kOther);
    const int mask = 1 << kArea;
    uint64_t seen = w.physics.QueryRevision(mask);
    auto changed = [&] {
        const uint64_t now = w.physics.QueryRevision(mask);
        const bool grew = now != seen;
        seen = now;
        return grew;
    };
    EXPECT_FALSE(changed()) << "nothing happened";
    elsewhere.transform().SetPosition({6, 0, 0});
    elsewhere.SetRadius(1);
    w.Frames(2);
    EXPECT_FALSE(changed()) << "another layer's collider moved and grew; frames ran";

    m.transform().SetPosition({0, 1, 0});
    EXPECT_TRUE(changed()) << "moved";
    m.SetSharedMesh(TestWorld::Quad(2));
    EXPECT_TRUE(changed()) << "mesh replaced";
    m.sharedMesh()->vertices[0].y = 0.5f;
    m.sharedMesh()->Touch();
    EXPECT_TRUE(changed()) << "mesh edited";
    m.SetIsTrigger(true);
    EXPECT_TRUE(changed()) << "made a trigger";
    m.SetEnabled(false);
    EXPECT_TRUE(changed()) << "disabled";
    m.SetEnabled(true);
    EXPECT_TRUE(changed()) << "enabled";
    elsewhere.gameObject().SetLayer(kArea);
    EXPECT_TRUE(changed()) << "a collider came onto the layer";
    elsewhere.gameObject().SetLayer(kOther);
    EXPECT_TRUE(changed()) << "and left it";
    PhysicsSettings s = w.physics.settings();
    s.queriesHitTriggers = !s.queriesHitTriggers;
    w.physics.SetSettings(s);
    EXPECT_TRUE(changed()) << "settings";
    MeshCollider& added = w.MeshObject(TestWorld::Quad(1), {3, 0, 0}, {}, kArea);
    EXPECT_TRUE(changed()) << "added";
    w.engine.Destroy(added.gameObject());
    EXPECT_TRUE(changed()) << "destroyed, before it is freed";
    w.Frames(1);
    EXPECT_TRUE(changed()) << "freed";
    EXPECT_FALSE(changed());
}

// What changed since a revision, near a query's region: a collider that moved or changed shape elsewhere,
// keeping its place in the world's lists, does not count; one that changed near the region, or changed its
// place in the lists (the order queries meet colliders in), or more changes than are kept, does.
TEST(QueryRevision, ChangesElsewhereLeaveARegionUnchanged) {
    TestWorld w(false);
    constexpr int kArea = 12, kOther = 3;
    const int mask = 1 << kArea;
    MeshCollider& big = w.MeshObject(TestWorld::Grid(4, 30), {60, 0, 0}, {}, kArea); // kept aside as large
    MeshCollider& small = w.MeshObject(TestWorld::Quad(0.5f), {21, 0, 21}, {}, kArea);
    SphereCollider& other = w.Sphere({0, 0, 0}, 0.5f, kOther);
    const Bounds here{{-0.5f, -2, -0.5f}, {0.5f, 1, 0.5f}};
    const Bounds nearSmall{{20.5f, -1, 20.5f}, {21.5f, 1, 21.5f}};
    uint64_t seen = w.physics.QueryRevision(mask);
    auto changedHere = [&](const Bounds& region) {
        const bool changed = w.physics.ChangedSince(seen, mask, region);
        seen = w.physics.QueryRevision(mask);
        return changed;
    };

    small.transform().SetPosition({21.2f, 0, 21.1f}); // the same grid cells
    EXPECT_TRUE(w.physics.ChangedSince(seen, mask, nearSmall)) << "moved near the region";
    EXPECT_FALSE(changedHere(here)) << "moved elsewhere";
    big.sharedMesh()->vertices[0].y = 0.2f;
    big.sharedMesh()->Touch();
    EXPECT_FALSE(changedHere(here)) << "a large one reshaped elsewhere";
    other.transform().SetPosition({0.1f, 0, 0});
    EXPECT_FALSE(changedHere(here)) << "another layer";
    small.transform().SetPosition({31, 0, 31}); // other cells: the lists change
    EXPECT_TRUE(changedHere(here)) << "its place in the lists changed";
    for (int i = 0; i < 20; ++i)
        small.transform().SetPosition({31 + float(i % 2) * 0.1f, 0, 31}), w.physics.QueryRevision(mask);
    EXPECT_TRUE(changedHere(here)) << "more changes than are kept";
    EXPECT_FALSE(changedHere(here)) << "nothing since";
}

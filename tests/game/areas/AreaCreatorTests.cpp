// The home area: the first build around the four nearest posts, growth by a walked path, the heights the
// rope and the post queries rely on, shares of the field, and dissolution after a cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/GameParts.h"
#include "common/TestWorld.h"
#include "game/areas/AreaMesh.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/areas/MeshExtrusion.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/core/Delayer.h"
#include "game/geometry/MathExtensions.h"
#include "game/hud/RaceManager.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/PostFixtures.h"
#include "game/posts/WrappersManager.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Layers.h"

using namespace Orvo;
using Entity::Managers::WrappersManager;

namespace {

/// A field of posts with a delayer and the wrappers manager, and one character with an area creator.
struct AreaWorld {
    // The pointers below refer to objects made in this world, so they are valid only while it
    // lives.
    testkit::TestWorld w;
    WrappersManager* manager = nullptr;
    CharacterAreaCreator* creator = nullptr;
    AtlasHolderPtr red = testkit::MakeAtlas("red");
    // Kept in the order of the given positions, so posts[i] in a test is the i-th position it
    // listed.
    std::vector<RopeWrapperBase*> posts;
    int meshUpdates = 0;

    // The default character stands off centre at (1, 2), so a test can see it being moved to the
    // middle of its new area.
    explicit AreaWorld(std::vector<rt::Vec3> postPositions,
                       rt::Vec3 character = {1, testkit::TestWorld::kGroundTop, 2}) {
        w.Ground();
        w.engine.CreateObject("Delayer").AddComponent<Delayer>();
        manager = &w.engine.CreateObject("Field").AddComponent<WrappersManager>();
        for (rt::Vec3 p : postPositions)
            posts.push_back(testkit::MakePost(w.engine, p).post);
        rt::CharacterController& body = w.Character(character, 0.5f, 2.0f, "Player");
        creator = &body.gameObject().AddComponent<CharacterAreaCreator>();
        // The handler captures this, so an AreaWorld must stay where it was constructed and must
        // not be copied or moved.
        creator->OnMeshUpdated.Subscribe(nullptr, [this](AreaMesh*) { ++meshUpdates; });
    }
    /// Both start-up inputs: the posts are collected, then the colour comes.
    void Build() {
        // Posts first, colour second. The first test feeds the same two inputs in the opposite
        // order, and the area must come out either way.
        manager->OnWrappersGenerated(std::make_shared<Entity::Managers::ManualWrapperOrder>());
        creator->SetAtlas(red);
    }
    // Needs a built area: before both inputs have arrived areaMesh is empty and must not be
    // followed.
    const rt::Mesh& Flat() const { return *creator->areaMesh->GetComponent<rt::MeshFilter>()->sharedMesh; }
    std::vector<AreaMesh*> AreaObjects() const { return w.engine.FindObjectsOfType<AreaMesh>(); }
};

// Seen from above with x to the right and z up, these corners run counter-clockwise, the reverse
// of the order the built outline has.
std::vector<rt::Vec3> Square(float half) {
    return {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
}

} // namespace

TEST(AreaCreator, FirstBuildSortsTheFourNearestPostsClockwiseAndCentresTheCharacter) {
    // The list is deliberately out of order, with the far post in the middle at index 2. From (1,
    // 2) the near posts are about 5 to 9.2 units away and (20, 20) about 26, so picking the first
    // four would give the wrong area.
    AreaWorld a({{5, 0, 5}, {-5, 0, -5}, {20, 0, 20}, {5, 0, -5}, {-5, 0, 5}});
    a.creator->SetAtlas(a.red);
    EXPECT_FALSE(a.creator->areaMesh) << "one start-up input is not enough";
    a.manager->OnWrappersGenerated(std::make_shared<Entity::Managers::ManualWrapperOrder>());
    ASSERT_TRUE(a.creator->areaMesh);
    EXPECT_EQ(a.meshUpdates, 1);

    const rt::Mesh& flat = a.Flat();
    // Each side is 10 long with a point at every unit, and its end corner counts as the start of
    // the next side: 4 × 10 = 40. Corner i is therefore vertex i * 10.
    ASSERT_EQ(flat.vertices.size(), 40u);
    const rt::Vec3 corners[] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(flat.vertices[size_t(i * 10)], corners[i]) << "corner " << i;
    // The first step goes one unit along +z, which fixes both the spacing and the clockwise
    // direction.
    EXPECT_EQ(flat.vertices[1], rt::Vec3(-5, 0, -4));
    // The vertices stay at height 0 in the mesh; the object's own position lowers the area to
    // -0.55.
    EXPECT_EQ(a.creator->areaMesh->transform().position(), rt::Vec3(0, -0.55f, 0));
    rt::Vec3 c = a.creator->transform().position();
    EXPECT_NEAR(c.x, 0, 1e-5);
    EXPECT_NEAR(c.z, 0, 1e-5);
    // Centring moves the character in x and z but leaves it standing on the ground.
    EXPECT_FLOAT_EQ(c.y, testkit::TestWorld::kGroundTop);
    EXPECT_NEAR(Utility::MathExtensions::GetMeshSize(flat), 100.0f, 1e-3);

    // Six objects, at their heights and layers, all naming this character.
    auto objects = a.AreaObjects();
    ASSERT_EQ(objects.size(), 6u);
    int onAreaLayer = 0, onRayMesh = 0, onDefault = 0, hidden = 0;
    for (AreaMesh* o : objects) {
        EXPECT_EQ(o->areaCreator.Get(), a.creator);
        int layer = o->gameObject().layer();
        // One statement joined by commas: each comparison adds 0 or 1. The expected 4 + 1 + 1
        // accounts for the six objects, so none may sit on another layer.
        onAreaLayer += layer == 12, onRayMesh += layer == rt::LayerMask::NameToLayer("RayMesh"),
            onDefault += layer == 0;
        hidden += !o->GetComponent<rt::MeshRenderer>()->enabled();
    }
    EXPECT_EQ(onAreaLayer, 4) << "the flat area and the three reversed copies";
    EXPECT_EQ(onRayMesh, 1);
    EXPECT_EQ(onDefault, 1);
    EXPECT_EQ(hidden, 2) << "the two solids above the area are invisible";

    // The four corner posts take the colour 0.1 s later; the far post does not.
    EXPECT_FALSE(a.posts[0]->isInsideArea());
    // Ten frames carry the clock past the delay, so the colouring has happened when the posts are
    // read.
    a.w.Frames(10);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_TRUE(a.posts[size_t(i)]->isInsideArea()) << i;
        EXPECT_EQ(a.posts[size_t(i)]->atlas(), a.red) << i;
    }
    EXPECT_FALSE(a.posts[2]->isInsideArea());
}

TEST(AreaCreator, HeightsSeenByTheAreaRayAndThePostGroundTest) {
    AreaWorld a(Square(5));
    a.Build();
    // No frame runs in this test, so the physics world is brought up to date by hand before the
    // casts.
    a.w.physics.Sync();
    // From a standing character, the 2-unit area ray finds its own flat area.
    rt::RaycastHit hit;
    rt::Vec3 feet = a.creator->transform().position();
    // The mask holds layer 12 alone, so neither the ground nor the slab on RayMesh can answer in
    // place of the area.
    ASSERT_TRUE(rt::Physics::Raycast(feet, {0, -1, 0}, hit, 2.0f, 1 << 12));
    auto* area = hit.collider->GetComponent<AreaMesh>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaCreator.Get(), a.creator);
    EXPECT_NEAR(hit.point.y, -0.55f, 1e-4);

    // The closest-post query's 5-unit ray from one unit above post height sees the raised slab over the area
    // and the ground elsewhere.
    int mask = rt::LayerMask::GetMask({"Ground", "RayMesh"});
    // The slab's top is at -0.25, which is 0.3 above the flat area, so this ray meets it after
    // 1.25 units.
    ASSERT_TRUE(rt::Physics::Raycast({1, 1, 1}, {0, -1, 0}, hit, 5.0f, mask));
    EXPECT_EQ(hit.collider->gameObject().layer(), rt::LayerMask::NameToLayer("RayMesh"));
    EXPECT_NEAR(hit.point.y, -0.25f, 1e-4);
    // x = 9 lies outside the square's half width of 5, so the same ray passes the slab by and
    // reaches the ground.
    ASSERT_TRUE(rt::Physics::Raycast({9, 1, 1}, {0, -1, 0}, hit, 5.0f, mask));
    EXPECT_EQ(hit.collider->gameObject().layer(), rt::LayerMask::NameToLayer("Ground"));
    EXPECT_NEAR(hit.point.y, testkit::TestWorld::kGroundTop, 1e-4);
}

TEST(AreaCreator, APathWhollyInsideChangesNothing) {
    AreaWorld a(Square(5));
    a.Build();
    size_t before = a.Flat().vertices.size();
    std::vector<rt::Vec3> path = {{-1, 0, -1}, {0, 0, 1}, {2, 0, 2}};
    a.creator->RealThing(path);
    // The count is still the one from the first build: a path that adds nothing must not announce
    // a new mesh.
    EXPECT_EQ(a.meshUpdates, 1);
    EXPECT_EQ(a.Flat().vertices.size(), before);
}

TEST(AreaCreator, APathOutAndBackGrowsTheAreaAndMarksThePostsItCloses) {
    // The character stands at x = -2 so that the four corners are its nearest posts: the farthest
    // corner is about 8.6 away and the post at (9, 0, 0) is 11. From the default place that post
    // would be nearer than the corner (-5, 0, -5), about 8.2 against 9.2, and would join the first
    // build.
    AreaWorld a({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {9, 0, 0}, {30, 0, 0}}, {-2, -0.4f, 0});
    a.Build();
    a.w.Frames(10);
    float before = Utility::MathExtensions::GetMeshSize(a.Flat());
    // From the right border out around the post at (9, 0, 0) and back, as a rope's dense path would run.
    std::vector<rt::Vec3> path;
    for (float z = -3; z <= 3.01f; z += 0.5f) {
        // Half a cosine wave: x is about 5 at z = -3 and z = 3 and reaches 11 at z = 0, two units
        // beyond the post.
        float x = 5 + 6 * std::cos(z / 3 * 1.5707964f);
        // Rounding at the ends could put x a hair under 5, so it is held at the border.
        path.push_back({x > 5 ? x : 5.0f, 0.3f, z});
    }
    // The ends are set exactly on the border, where the path leaves the area and comes back.
    path.front() = {5, 0.3f, -3}, path.back() = {5, 0.3f, 3};
    a.creator->RealThing(path);
    EXPECT_EQ(a.meshUpdates, 2);
    float after = Utility::MathExtensions::GetMeshSize(a.Flat());
    // The bulge under the curve is about 23 square units, so 10 leaves ample room for the coarse
    // steps.
    EXPECT_GT(after, before + 10);
    // No frame has run since the capture: unlike the corner posts of the first build, this one is
    // marked at once.
    EXPECT_TRUE(a.posts[4]->isInsideArea()) << "the post the path went round";
    EXPECT_EQ(a.posts[4]->atlas(), a.red);
    EXPECT_FALSE(a.posts[5]->isInsideArea());
    // The path ran at height 0.3, yet the outline it joins has to stay flat.
    for (const rt::Vec3& v : a.Flat().vertices)
        EXPECT_EQ(v.y, 0.0f);
}

namespace {
/// The plain recipe for a face-reversed copy: every triangle's first two indices swapped, normals negated
/// on request.
rt::Mesh Flipped(const rt::Mesh& m, bool negateNormals) {
    rt::Mesh copy = m;
    std::vector<int> t = copy.GetTriangles(0);
    // Swapping two corners turns the winding round: (0, 1, 2) becomes (1, 0, 2), the same triangle
    // facing the other way.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        std::swap(t[i], t[i + 1]);
    copy.SetTriangles(std::move(t), 0);
    if (negateNormals)
        for (rt::Vec3& n : copy.normals)
            n = -n;
    return copy;
}
bool SameMesh(const rt::Mesh& a, const rt::Mesh& b) {
    // Sizes are compared first because std::equal reads as many elements of y as x has. Comparing
    // bytes is stricter than ==: 0 and -0 differ, which matters for negated normals, where a zero
    // component becomes -0.
    auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](auto p, auto q) {
                   return std::memcmp(&p, &q, sizeof p) == 0;
               });
    };
    // The bounds are wrapped in one-element vectors so that the same byte comparison serves them
    // too.
    return same(a.vertices, b.vertices) && same(a.normals, b.normals) && same(a.uv, b.uv) &&
           a.Triangles() == b.Triangles() && same(std::vector{a.GetBounds()}, std::vector{b.GetBounds()});
}
} // namespace

// After a capture the six objects carry, bit for bit, the flat mesh, the two extrusions of it and the
// reversed copies made by the plain recipe; each collider shows its object's mesh.
TEST(AreaCreator, ARebuildGivesEachObjectItsMesh) {
    AreaWorld a({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {9, 0, 0}}, {-2, -0.4f, 0});
    a.Build();
    std::vector<rt::Vec3> path = {{5, 0, -3}, {8, 0, -3}, {11, 0, 0}, {8, 0, 3}, {5, 0, 3}};
    Utility::MathExtensions::DistributePoints(path, 9, false);
    a.creator->RealThing(path);
    // Stops here if the capture did not rebuild, since the comparisons below would then look at
    // the first build's meshes.
    ASSERT_EQ(a.meshUpdates, 2);

    const rt::Mesh& flat = a.Flat();
    // Two cross-sections for each extrusion, the outline itself and a copy 1.5 units below it; the
    // next line does the same upwards.
    const rt::Mat4 down[] = {rt::Mat4{}, rt::Mat4::TRS({0, -1.5f, 0}, rt::Quat::Identity(), rt::Vec3::One())};
    const rt::Mat4 up[] = {rt::Mat4{}, rt::Mat4::TRS({0, 1.5f, 0}, rt::Quat::Identity(), rt::Vec3::One())};
    rt::Mesh slab, solid;
    Polygons::MeshExtrusion::ExtrudeMesh(flat, slab, down, false);
    Polygons::MeshExtrusion::ExtrudeMesh(flat, solid, up, true);
    // The flat mesh's copy keeps its normals, while the copies of the two extrusions have theirs
    // negated.
    const std::vector<rt::Mesh> expected = {flat,  Flipped(flat, false), slab, Flipped(slab, true),
                                            solid, Flipped(solid, true)};
    std::vector<int> found(expected.size(), 0);
    for (AreaMesh* o : a.AreaObjects()) {
        const rt::MeshPtr& mesh = o->GetComponent<rt::MeshFilter>()->sharedMesh;
        ASSERT_TRUE(mesh);
        // Compares pointers: filter and collider must share one mesh, not hold equal ones.
        EXPECT_EQ(o->GetComponent<rt::MeshCollider>()->sharedMesh(), mesh);
        for (size_t k = 0; k < expected.size(); ++k)
            found[k] += SameMesh(*mesh, expected[k]);
    }
    // Each object was compared with each expected mesh, so a count of 1 throughout means a
    // one-to-one match. A missing mesh would show as 0 and a doubled one as 2.
    EXPECT_EQ(found, std::vector<int>(expected.size(), 1));
}

TEST(AreaCreator, RemoveSameDropsNearRepeatsButKeepsTheEnds) {
    // The second point is 0.005 from the first and the fourth 0.009 from the third, so both go.
    // The last equals the first but stays, because it is an end and its kept neighbour is a unit
    // away.
    std::vector<rt::Vec3> p = {{0, 0, 0}, {0.005f, 0, 0}, {1, 0, 0}, {1, 0, 0.009f}, {0, 0, 0}};
    CharacterAreaCreator::RemoveSame(p);
    EXPECT_EQ(p, (std::vector<rt::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
}

TEST(AreaCreator, ACutRemovesTheAreaAndReleasesItsPosts) {
    AreaWorld a({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {30, 0, 0}});
    a.Build();
    a.w.Frames(10);
    // This post is taken without being inside, which shows that release goes by colour and not by
    // place.
    a.posts[4]->SetColor(a.red); // far away, but in the cut character's colour
    a.creator->CollisionHandler_OnCut();
    // The frame lets the removal of the objects take effect before they are looked up.
    a.w.Frames(1);
    EXPECT_TRUE(a.AreaObjects().empty());
    for (RopeWrapperBase* p : a.posts) {
        EXPECT_FALSE(p->isTaken());
        // The fifth post is excepted because it was never inside the area.
        EXPECT_TRUE(p->isInsideArea() || p == a.posts[4]) << "the inside flag stays as it was";
    }
}

namespace {
// Counts the calls and does not pass them on to the base class, so ending the race here has no
// further effect.
struct WinLoseSpy : CharacterWinLoseHandler {
    int wins = 0, losses = 0;
    void Win() override { ++wins; }
    void Lose() override { ++losses; }
};
} // namespace

TEST(AreasManager, SharesOfTheFieldAndTheRaceEndAboveOneHalf) {
    testkit::TestWorld w;
    auto& manager = w.engine.CreateObject("Areas").AddComponent<AreasManager>();
    w.engine.CreateObject("Race").AddComponent<RaceManager>();
    rt::GameObject& player = w.engine.CreateObject("Player");
    auto& creator = player.AddComponent<CharacterAreaCreator>();
    auto& spy = player.AddComponent<WinLoseSpy>();
    rt::GameObject& other = w.engine.CreateObject("Other");
    other.AddComponent<CharacterAreaCreator>();
    auto& otherSpy = other.AddComponent<WinLoseSpy>();
    std::vector<size_t> initialised;
    // Subscribed before the first frame, because the event is raised during it; a later subscriber
    // would miss it.
    manager.OnAreaDatasInitialized.Subscribe(nullptr, [&](const std::vector<AreaData>& d) {
        initialised.push_back(d.size());
        for (const AreaData& r : d)
            EXPECT_EQ(r.areaPercentage, 0.0f);
    });
    std::vector<float> announced;
    manager.OnAreaSizeChanged.Subscribe(nullptr,
                                        [&](const AreaData& d) { announced.push_back(d.areaPercentage); });
    w.Frames(1);
    // One entry with the value 2: the event came once, with a row for each of the two characters.
    EXPECT_EQ(initialised, std::vector<size_t>{2});

    // A 10 × 10 flat area.
    rt::GameObject& flatObject = w.engine.CreateObject("Flat");
    auto mesh = std::make_shared<rt::Mesh>();
    mesh->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    flatObject.AddComponent<rt::MeshFilter>().sharedMesh = mesh;
    AreaMesh& flat = flatObject.AddComponent<AreaMesh>();
    // The measured size is kept, rather than 100, so that the total of size * 2 below gives a
    // share of exactly 50 with no rounding in the way.
    float size = Utility::MathExtensions::GetMeshSize(*mesh);
    ASSERT_NEAR(size, 100.0f, 1e-3);

    // 100 of 400 is a quarter, well short of ending the race.
    manager.SetTotalArea(400);
    manager.UpdateTerritorySize(&creator, &flat);
    EXPECT_NEAR(manager.areaDatas[0].area, 100.0f, 1e-3);
    EXPECT_NEAR(manager.areaDatas[0].areaPercentage, 25.0f, 1e-4);
    manager.SetTotalArea(size * 2); // exactly one half
    manager.UpdateTerritorySize(&creator, &flat);
    EXPECT_EQ(manager.areaDatas[0].areaPercentage, 50.0f);
    // Exactly one half does not win: the share has to be greater.
    EXPECT_EQ(spy.wins, 0);
    // Dividing by 0.5001 makes the share about 50.01 percent, just over the limit.
    manager.SetTotalArea(size / 0.5001f);
    manager.UpdateTerritorySize(&creator, &flat);
    EXPECT_EQ(spy.wins, 1);
    // One measurement ends the race for both: the owner of the area wins and the other character
    // loses.
    EXPECT_EQ(otherSpy.losses, 1);
    manager.UpdateTerritorySize(&creator, &flat);
    EXPECT_EQ(spy.wins, 2) << "every measurement above one half ends the race again";
    // Four measurements so far and four announcements, whether or not the race ended.
    EXPECT_EQ(announced.size(), 4u);

    // An empty area over a total of zero: the debug line, no end.
    rt::GameObject& emptyObject = w.engine.CreateObject("Empty");
    emptyObject.AddComponent<rt::MeshFilter>().sharedMesh = std::make_shared<rt::Mesh>();
    AreaMesh& empty = emptyObject.AddComponent<AreaMesh>();
    manager.SetTotalArea(0);
    manager.UpdateTerritorySize(&creator, &empty);
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(w.engine.debugLines().empty());
    EXPECT_EQ(w.engine.debugLines().back(), "asd");
    EXPECT_EQ(spy.wins, 2);
}

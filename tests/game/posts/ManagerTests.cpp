// The wrappers manager: collecting posts, the field's total area, and marking and releasing posts by area.

#include <gtest/gtest.h>

#include <cmath>

#include "PostFixtures.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/WrappersManager.h"

using namespace Orvo;
using namespace Orvo::Entity::Managers;
using testkit::MakeAtlas;
using testkit::MakePost;

namespace {

// One manager in its own engine, with a record of what it announces. Posts are made first, then
// Collect gathers them; a post made after that has to be passed to OnNewWrapperInstance.
struct Field {
    rt::Engine engine;
    WrappersManager* manager = nullptr;
    // Starts at −1 so that a measured area of 0 can be told from no announcement.
    float announced = -1;
    int announcements = 0;

    Field() {
        manager = &engine.CreateObject("Field").AddComponent<WrappersManager>();
        // The subscription holds this object's address, so a Field must stay where it was built
        // and not be copied or moved.
        manager->OnWrappersCollected.Subscribe(nullptr, [this](float a) { announced = a, ++announcements; });
    }
    RopeWrapperBase& Post(rt::Vec3 p) { return *MakePost(engine, p).post; }
    /// Announces a field of the posts made so far, measured by `method`.
    void Collect(WrapperOutLineMethod method) {
        // Stands in for the generator by calling the manager's handler directly. The layout's own
        // point list stays empty because only its outline method is needed.
        auto order = std::make_shared<ManualWrapperOrder>();
        order->wrapperOutLineMethod = method;
        manager->OnWrappersGenerated(order);
    }
};

/// Area of a simple polygon in the x–z plane (shoelace).
float Shoelace(const std::vector<rt::Vec3>& p) {
    // Points must come in order around the outline; the modulo joins the last to the first. The
    // sign of the sum depends on the direction of travel, so it is dropped. A unit square sums to
    // ±2 and gives 1; an empty list gives 0.
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const rt::Vec3 a = p[i], b = p[(i + 1) % p.size()];
        sum += double(a.x) * b.z - double(b.x) * a.z;
    }
    return float(std::fabs(sum) / 2);
}

// Angles grow from +x towards +z, which is anticlockwise seen from above, so the tests pass
// negative angles to go clockwise.
rt::Vec3 AtAngle(float degrees, float radius) {
    float a = degrees * rt::kDeg2Rad;
    return {radius * std::cos(a), 0, radius * std::sin(a)};
}

/// A square outline in the x–z plane, clockwise seen from above.
std::vector<rt::Vec3> Rect(float x0, float x1, float z0, float z1) {
    // Clockwise only while x0 < x1 and z0 < z1; swapping one pair reverses the direction.
    return {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
}

} // namespace

TEST(WrappersManager, TotalAreaByOutlineMethod) {
    const struct {
        WrapperOutLineMethod method;
        float area;
    } cases[] = {{WrapperOutLineMethod::BoundingBox, 100}, {WrapperOutLineMethod::LineSearch, 0}};
    for (const auto& c : cases) {
        // Built anew on each turn: the previous field is destroyed first, so its manager is no
        // longer the instance when this one is created.
        Field f;
        f.Post({-5, 0, -3});
        f.Post({5, 0, 7});
        f.Post({0, 0, 0});
        f.Collect(c.method);
        EXPECT_EQ(f.announcements, 1);
        // The box runs over x −5…5 and z −3…7, so 10 × 10 = 100. LineSearch measures the same
        // posts as 0.
        EXPECT_FLOAT_EQ(f.announced, c.area);
        EXPECT_EQ(f.manager->allWrappers.size(), 3u);
    }
    for (auto method : {WrapperOutLineMethod::BoundingBox, WrapperOutLineMethod::CenterDistance}) {
        Field empty;
        empty.Collect(method);
        EXPECT_EQ(empty.announced, 0.0f) << "a field without posts measures 0";
    }
}

TEST(WrappersManager, CenterDistanceMeasuresTheOuterRingOnly) {
    // Eight posts exactly 10 from the origin, clockwise seen from above, and four on a ring of 6.
    Field f;
    const std::vector<rt::Vec3> outer = {{10, 0, 0},  {6, 0, -8}, {0, 0, -10}, {-6, 0, -8},
                                         {-10, 0, 0}, {-6, 0, 8}, {0, 0, 10},  {6, 0, 8}};
    for (size_t i = 0; i < outer.size(); ++i) {
        f.Post(outer[i]);
        // Inner posts are mixed in between the outer ones, so the ring has to be found by distance
        // and not by list position.
        if (i % 2 == 0) f.Post(outer[i] * 0.6f);
    }
    f.Collect(WrapperOutLineMethod::CenterDistance);
    EXPECT_NEAR(f.announced, Shoelace(outer), 1e-3f);
    // Worked by hand as a check on the helper: each quarter adds 80 + 60 to the sum, and 4 · 140 /
    // 2 = 280.
    EXPECT_NEAR(f.announced, 280.0f, 1e-3f);
}

TEST(WrappersManager, CenterDistanceWalksTheRingWhateverTheListOrder) {
    // A ring made by turning points: their distances differ in the last bits, and the posts come in an
    // order that zigzags across the ring.
    Field f;
    std::vector<rt::Vec3> ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back(AtAngle(-30.0f * float(i), 15.0f));
    for (int i : {0, 6, 3, 9, 1, 7, 4, 10, 2, 8, 5, 11})
        f.Post(ring[size_t(i)]);
    f.Post({0, 0, 0});
    f.Collect(WrapperOutLineMethod::CenterDistance);
    // Twelve triangles of ½ · 15² · sin 30° make 675. Joining the posts in list order, or
    // including the centre post, would give another figure.
    EXPECT_NEAR(f.announced, Shoelace(ring), 0.05f);
}

TEST(WrappersManager, CenterDistanceRingToleranceIsFiveHundredths) {
    // The farthest post at 10.04 sets the ring; 10.00 belongs to it, 9.94 does not, 9.995 does.
    for (float fourth : {9.94f, 9.995f}) {
        SCOPED_TRACE(fourth);
        Field f;
        std::vector<rt::Vec3> p = {AtAngle(0, 10.04f), AtAngle(-120, 10.0f), AtAngle(-240, 10.0f),
                                   AtAngle(-300, fourth)};
        for (rt::Vec3 q : p)
            f.Post(q);
        f.Collect(WrapperOutLineMethod::CenterDistance);
        // The ring's inner limit is 10.04 − 0.05 = 9.99. The fourth post comes last in angle too,
        // so leaving it off the end still gives a properly ordered outline.
        std::vector<rt::Vec3> ring(p.begin(), p.begin() + (fourth < 9.99f ? 3 : 4));
        EXPECT_NEAR(f.announced, Shoelace(ring), 1e-3f);
    }
}

TEST(WrappersManager, RefreshMarksPostsWithAnySamplePointInside) {
    Field f;
    auto red = MakeAtlas("red");
    auto& byMarker = f.Post({5, 0, 0}); // markers 0.6 around: (4.4, 0) lies inside
    auto& outside = f.Post({7, 0, 0});  // nearest marker at 6.4: outside
    auto& centre = f.Post({0, 0, 0});
    f.Collect(WrapperOutLineMethod::BoundingBox);
    auto& late = f.Post({-3, 0, 2}); // a theme's post, registered after the field was collected
    f.manager->OnNewWrapperInstance(&late);

    // The area's edge at x = 4.5 leaves the centre of the post at x = 5 outside, so only its
    // markers can bring it in.
    f.manager->RefreshWrapperPersistency(Rect(-10, 4.5f, -10, 10), red, true);
    for (RopeWrapperBase* w : {&byMarker, &centre, &late}) {
        EXPECT_TRUE(w->isInsideArea()) << w->Position().x;
        EXPECT_EQ(w->atlas(), red);
    }
    EXPECT_FALSE(outside.isInsideArea());
    EXPECT_EQ(outside.atlas(), nullptr);
}

TEST(WrappersManager, ResetBetweenWrappersReleasesTheCutColourAnywhereAndEverythingInside) {
    Field f;
    auto red = MakeAtlas("red");
    auto blue = MakeAtlas("blue");
    // The four posts cover every pairing: the cut colour outside and inside the outline, and
    // another colour inside and outside it.
    auto& redFar = f.Post({30, 0, 30});
    auto& blueInside = f.Post({1, 0, 1});
    auto& blueOutside = f.Post({-20, 0, 0});
    auto& redInArea = f.Post({-1, 0, -1});
    f.Collect(WrapperOutLineMethod::BoundingBox);
    redFar.SetColor(red);
    blueInside.SetColor(blue);
    blueOutside.SetColor(blue);
    redInArea.SetColor(red);
    redInArea.SetIsInsideArea(true);
    // The stretched scale makes a release visible: a released post returns to 1, one left alone
    // keeps these values.
    for (RopeWrapperBase* w : {&redFar, &blueInside, &blueOutside, &redInArea})
        w->transform().SetLocalScale({1.5f, 2, 1.5f});
    auto& creator = f.engine.CreateObject("Character").AddComponent<CharacterAreaCreator>();
    // The colour being cut comes from the creator, so it must be set before the reset.
    creator.SetAtlas(red);

    f.manager->ResetBetweenWrappers(Rect(-5, 5, -5, 5), creator);
    for (RopeWrapperBase* w : {&redFar, &blueInside, &redInArea}) {
        EXPECT_TRUE(w->transform().localScale() == rt::Vec3(1, 1, 1)) << w->Position().x;
        EXPECT_FALSE(w->isTaken());
    }
    EXPECT_TRUE(redInArea.isInsideArea()) << "the area flag stays";
    EXPECT_EQ(redInArea.atlas(), red) << "the colour record stays";
    EXPECT_TRUE(blueOutside.transform().localScale() == rt::Vec3(1.5f, 2, 1.5f)) << "another colour outside";
}

TEST(WrappersManager, FirstInstanceStaysAndADuplicateRemovesItself) {
    Field f;
    // The field's manager already exists, so this one gives way at once, with no frame run in
    // between. The reference serves only to ask whether it is alive.
    auto& second = f.engine.CreateObject("Second").AddComponent<WrappersManager>();
    EXPECT_EQ(WrappersManager::Instance(), f.manager);
    EXPECT_FALSE(second.IsAlive());
}

/*
 * Checks the ground-plane geometry helpers against results worked out by hand and, where a routine
 * has a literal twin, against that twin. The worked cases sit in tables whose row name is printed
 * on failure, so a new case is one more row. DistributePoints must give the very same floats as
 * DistributePointsLiteral, and PointInPolygon the same decision as PointInPolygonLiteral, so a
 * faster path may not trade accuracy for speed. Random inputs come from generators with fixed
 * seeds, which makes a failing iteration come back on the next run. The tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "game/geometry/ClockwiseVector3Comparer.h"
#include "game/geometry/ExtensionMethods.h"
#include "game/geometry/MathExtensions.h"
#include "game/geometry/PolygonInsideChecker.h"

namespace {

using Orvo::Utility::ClockwiseVector3Comparer;
using Orvo::Utility::MathExtensions;
using rt::Vec2;
using rt::Vec3;

TEST(ExtensionMethods, ProjectsOntoTheGround) {
    EXPECT_TRUE(ExtensionMethods::WithoutYVector2({1, 5, 2}).ExactlyEquals({1, 2}));
    const std::vector<Vec3> list = {{1, 5, 2}, {-3, 0, 4}, {0, 9, -1}};
    const Vec3 array[] = {{1, 5, 2}, {-3, 0, 4}, {0, 9, -1}};
    const std::vector<Vec2> expected = {{1, 2}, {-3, 4}, {0, -1}};
    // The vector and the plain array go through the same expectations. The braced list of results
    // lives as long as the loop, so binding to it by reference is sound.
    for (const std::vector<Vec2>& got :
         {ExtensionMethods::GetPositionsWithoutY(list), ExtensionMethods::GetPositionsWithoutY(array)}) {
        // The size is asserted rather than expected because the loop below indexes `expected` by
        // the result's length.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].ExactlyEquals(expected[i])) << i;
    }
    EXPECT_TRUE(ExtensionMethods::GetPositionsWithoutY(std::vector<Vec3>{}).empty());
}

TEST(MathExtensions, TriangleSizeOnTheGround) {
    struct Case {
        const char* name;
        Vec3 a, b, c;
        float area;
    };
    // Areas are those of the x/z projection: "3-4-5" has legs of 3 and 4, so 3 · 4 / 2 = 6, and
    // "vertical" drops to (0, 0), (0, 0), (1, 0), which encloses nothing. The collinear rows use
    // fractions that floats cannot hold exactly, so rounding has a chance to show.
    const Case cases[] = {
        {"heights ignored", {0, 7, 0}, {2, 0, 0}, {0, -3, 2}, 2.0f},
        {"3-4-5", {0, 0, 0}, {3, 0, 0}, {3, 0, 4}, 6.0f},
        {"collinear", {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, 0.0f},
        {"collinear, off-grid", {0.1f, 0, 0.3f}, {0.7f, 0, 2.1f}, {1.3f, 0, 3.9f}, 0.0f},
        {"collinear, large", {1000.1f, 0, -3.7f}, {1003.3f, 0, -3.7f}, {1010.9f, 0, -3.7f}, 0.0f},
        {"one point", {4, 1, 4}, {4, 2, 4}, {4, 3, 4}, 0.0f},
        {"vertical", {0, 0, 0}, {0, 5, 0}, {1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const float area = MathExtensions::GetTriangleSize(c.a, c.b, c.c);
        // NaN would fail the comparison below too, since no comparison with it holds; testing it
        // first names the cause.
        EXPECT_FALSE(std::isnan(area)) << c.name;
        EXPECT_NEAR(area, c.area, 1e-3f) << c.name;
    }
    // Rounding on near-collinear points must never come out as NaN.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-50, 50);
    for (int i = 0; i < 2000; ++i) {
        // The middle argument lies 37 % of the way from a to b, and rounding its coordinates can
        // push it slightly off the line. A root taken of a difference that should be zero could
        // then see a negative number.
        const Vec3 a{u(rng), 0, u(rng)}, b{u(rng), 0, u(rng)};
        EXPECT_FALSE(std::isnan(MathExtensions::GetTriangleSize(a, a + (b - a) * 0.37f, b)));
    }
}

TEST(MathExtensions, MeshSizeSumsTrianglesOfAllSubMeshes) {
    rt::Mesh empty;
    EXPECT_EQ(MathExtensions::GetMeshSize(empty), 0.0f);

    rt::Mesh square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // Two triangles of area 0.5 each share the diagonal from vertex 1 to vertex 3.
    square.SetTriangles({3, 2, 1, 1, 0, 3});
    EXPECT_FLOAT_EQ(MathExtensions::GetMeshSize(square), 1.0f);

    rt::Mesh twoParts = square;
    // The copy already holds both triangles in sub-mesh 0, so that list is replaced by one of them
    // before the other goes into sub-mesh 1. The total stays 0.5 + 0.5 = 1.
    twoParts.SetTriangles({3, 2, 1}, 0);
    twoParts.SetTriangles({1, 0, 3}, 1);
    EXPECT_FLOAT_EQ(MathExtensions::GetMeshSize(twoParts), 1.0f);

    // A trailing partial triangle and indices past the vertices add nothing and read nothing.
    rt::Mesh broken = square;
    // Of these eight indices (3, 2, 1) gives 0.5, (1, 0, 9) is dropped because there are four
    // vertices, and the last two make no triangle.
    broken.SetTriangles({3, 2, 1, 1, 0, 9, 0, 1});
    EXPECT_FLOAT_EQ(MathExtensions::GetMeshSize(broken), 0.5f);
}

TEST(MathExtensions, DistributePointsWorkedCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> input;
        int n;
        bool loop;
        std::vector<float> xs; // expected x of every point (all points lie on the x axis)
    };
    // The step is a tenth of the segment for both n = 9 and n = 11, which is why the tenth and
    // eleventh inserted points pile up on the end at x = 10. Closing the loop adds n points on the
    // way back without repeating the first: 2 + 9 + 9 = 20. A single closed point is a segment
    // onto itself and yields nine copies.
    const Case cases[] = {
        {"open segment", {{0, 0, 0}, {10, 0, 0}}, 9, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"closed segment", {{0, 0, 0}, {10, 0, 0}}, 9, true, {0,  1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                              10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"one point, open", {{3, 0, 0}}, 9, false, {3}},
        {"one point, closed", {{3, 0, 0}}, 9, true, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {"nothing", {}, 9, true, {}},
        {"more than nine cap at the far end",
         {{0, 0, 0}, {10, 0, 0}},
         11,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DistributePoints changes the list in place, so it works on a copy and the table row
        // stays as written.
        std::vector<Vec3> points = c.input;
        MathExtensions::DistributePoints(points, c.n, c.loop);
        ASSERT_EQ(points.size(), c.xs.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i].x, c.xs[i], 1e-5f) << i;
    }
}

TEST(MathExtensions, DistributePointsMatchesBlockInsertion) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-20, 20);
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 0 to 11 and n from 0 to 12, so empty lists, single points, no insertion
        // and more than nine insertions all fall within the random range.
        std::vector<Vec3> points(size_t(rng() % 12));
        for (Vec3& p : points)
            p = {u(rng), u(rng), u(rng)};
        const int n = int(rng() % 13);
        const bool loop = rng() & 1;
        std::vector<Vec3> fast = points, literal = points;
        MathExtensions::DistributePoints(fast, n, loop);
        MathExtensions::DistributePointsLiteral(literal, n, loop);
        ASSERT_EQ(fast.size(), literal.size());
        for (size_t k = 0; k < fast.size(); ++k)
            ASSERT_TRUE(fast[k].ExactlyEquals(literal[k])) << i << " " << k;
    }
}

TEST(PolygonInsideChecker, WorkedCases) {
    const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vec2> reversed(square.rbegin(), square.rend());
    struct Case {
        const char* name;
        // Rows point at polygons declared before the table, so those must outlive the loop over
        // it.
        const std::vector<Vec2>* polygon;
        Vec2 point;
        bool inside;
    };
    const std::vector<Vec2> none;
    const Case cases[] = {
        {"centre", &square, {0.5f, 0.5f}, true},
        {"centre, other winding", &reversed, {0.5f, 0.5f}, true},
        {"right of it", &square, {2, 0.5f}, false},
        {"right of it, other winding", &reversed, {2, 0.5f}, false},
        {"below it", &square, {0.5f, -0.01f}, false},
        {"near a corner inside", &square, {0.999f, 0.999f}, true},
        {"empty polygon", &none, {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonInsideChecker::PointInPolygon(*c.polygon, c.point.x, c.point.y), c.inside) << c.name;
}

// At the apex of a wedge the angle sum is the wedge's angle, so wedges of about one radian put it right at
// the threshold: the quick sum must leave those to the literal one and agree everywhere else.
TEST(PolygonInsideChecker, MatchesLiteralSumAtThreshold) {
    for (double angle = 0.98; angle < 1.02; angle += 0.0005) {
        const std::vector<Vec2> wedge = {
            {0, 0}, {10, 0}, {float(10 * std::cos(angle)), float(10 * std::sin(angle))}};
        // The probes are the apex itself, a point just inside it (its direction, 45° or 0.785 rad,
        // is within the narrowest wedge), a point on the lower edge, and one just outside the
        // apex.
        for (Vec2 p : {Vec2{0, 0}, Vec2{1e-6f, 1e-6f}, Vec2{5, 0}, Vec2{-1e-7f, 0}})
            EXPECT_EQ(PolygonInsideChecker::PointInPolygon(wedge, p.x, p.y),
                      PolygonInsideChecker::PointInPolygonLiteral(wedge, p.x, p.y))
                << angle << " at " << p.x << ", " << p.y;
    }
}

TEST(PolygonInsideChecker, AngleIsSignedAtTheMiddlePoint) {
    const float half = rt::kPi / 2;
    // The arguments are three x, y pairs with the vertex in the middle. Turning from +x to +y is
    // positive, and swapping the outer points negates the result.
    EXPECT_NEAR(PolygonInsideChecker::GetAngle(1, 0, 0, 0, 0, 1), half, 1e-6f);
    EXPECT_NEAR(PolygonInsideChecker::GetAngle(0, 1, 0, 0, 1, 0), -half, 1e-6f);
    EXPECT_NEAR(PolygonInsideChecker::GetAngle(1, 0, 0, 0, 1, 0), 0.0f, 1e-6f);
    // Opposite directions are half a turn apart either way, so both signs are accepted.
    EXPECT_NEAR(std::fabs(PolygonInsideChecker::GetAngle(1, 0, 0, 0, -1, 0)), rt::kPi, 1e-6f);
}

TEST(ClockwiseVector3Comparer, SortsClockwiseSeenFromAbove) {
    std::vector<Vec3> points = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    std::sort(points.begin(), points.end(), ClockwiseVector3Comparer({0, 0, 0}));
    // With x to the right and z up the order is left, top, right, bottom. The turn begins just
    // past −z, which puts (0, −1) last and, further down, the post at (−5, −5) first.
    const std::vector<Vec3> expected = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(points[i].ExactlyEquals(expected[i])) << i;

    // The four posts of a starting area, around their centre: the first is the one at (−5, −5).
    std::vector<Vec3> posts = {{5, 0, 5}, {-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}};
    std::sort(posts.begin(), posts.end(), ClockwiseVector3Comparer({0, 0, 0}));
    const std::vector<Vec3> order = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    for (size_t i = 0; i < posts.size(); ++i)
        EXPECT_TRUE(posts[i].ExactlyEquals(order[i])) << i;
}

TEST(ClockwiseVector3Comparer, TiesAndOrigin) {
    ClockwiseVector3Comparer comparer({1, 0, 1});
    EXPECT_EQ(comparer.Compare({2, 0, 2}, {2, 0, 2 + 1e-7f}), 0); // approximately equal
    // Both argument orders are checked, here and on the next line, because std::sort needs a
    // strict weak ordering: swapping two unequal points must flip the sign.
    EXPECT_EQ(comparer.Compare({2, 0, 2}, {3, 0, 3}), -1);        // same direction, nearer first
    EXPECT_EQ(comparer.Compare({3, 0, 3}, {2, 0, 2}), 1);
    EXPECT_EQ(comparer.Compare({0, 0, 1}, {2, 0, 1}), -1); // −x before +x
    comparer.origin({10, 0, 10});
    EXPECT_TRUE(comparer.origin().ExactlyEquals({10, 0, 10}));
    // Seen from the new origin the points are (−10, −9) and (−8, −9). The second is closer to −z,
    // where the turn begins, so it now comes first and the answer is the reverse of the one above.
    EXPECT_EQ(comparer.Compare({0, 0, 1}, {2, 0, 1}), 1); // both now south-west of it
}

} // namespace

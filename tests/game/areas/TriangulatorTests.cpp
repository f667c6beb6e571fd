#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/areas/OutlineSamples.h"
#include "game/areas/Triangulator.h"
#include "game/areas/triangulation/StallFinish.h"

// Under AddressSanitizer the literal side is several times slower: fewer random outlines there.
#include "common/Sanitizer.h"

namespace {

using rt::Vec2;

// Twice the signed area seen from above with x right and z up: negative for a clockwise triangle.
float Turn(const std::vector<Vec2>& p, const std::vector<int>& t, size_t i) {
    const Vec2 a = p[size_t(t[i])], b = p[size_t(t[i + 1])], c = p[size_t(t[i + 2])];
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct WorkedCase {
    const char* name;
    std::vector<Vec2> points;
    std::vector<int> expected; // empty: only check literal == fast and orientation
    size_t triangles;
};

TEST(Triangulator, WorkedCases) {
    const std::vector<WorkedCase> cases = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}, 2},
        {"unit square, other order", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {}, 2},
        {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {}, 4},
        {"two points", {{0, 0}, {1, 0}}, {}, 0},
        {"nothing", {}, {}, 0},
    };
    for (const WorkedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> fast = Triangulator::Triangulate(c.points);
        EXPECT_EQ(fast, Triangulator::TriangulateLiteral(c.points));
        if (!c.expected.empty()) {
            EXPECT_EQ(fast, c.expected);
        }
        ASSERT_EQ(fast.size(), 3 * c.triangles);
        for (size_t i = 0; i < fast.size(); i += 3)
            EXPECT_LT(Turn(c.points, fast, i), 0.0f) << "triangle " << i / 3;
    }
}

TEST(Triangulator, HugeOrNotFiniteCoordinatesFollowTheReference) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Vec2>> outlines = {
        {{0, 0}, {1e20f, 0}, {1e20f, 1e20f}, {0, 1e20f}},
        {{0, 0}, {1, 0}, {nan, 1}, {0, 1}, {-1, 0.5f}},
    };
    for (const auto& poly : outlines)
        EXPECT_EQ(Triangulator::Triangulate(poly), Triangulator::TriangulateLiteral(poly));
}

TEST(Triangulator, AreaSignFollowsWinding) {
    const std::vector<Vec2> ccw = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(Triangulator::Area(ccw), 6.0f);
    EXPECT_FLOAT_EQ(Triangulator::Area(cw), -6.0f);
    EXPECT_EQ(Triangulator::Area({}), 0.0f);
}

TEST(Triangulator, CornersAndEdgesCountAsInside) {
    const Vec2 A{0, 0}, B{2, 0}, C{0, 2};
    EXPECT_TRUE(Triangulator::InsideTriangle(A, B, C, {0.5f, 0.5f}));
    EXPECT_TRUE(Triangulator::InsideTriangle(A, B, C, A));
    EXPECT_TRUE(Triangulator::InsideTriangle(A, B, C, {1, 1}));
    EXPECT_FALSE(Triangulator::InsideTriangle(A, B, C, {1.1f, 1.1f}));
}

TEST(Triangulator, StallKeepsTrianglesUnturned) {
    // A bow tie: its two lobes wind opposite ways, so clipping stalls after the first lobe.
    const std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    const std::vector<int> literal = Triangulator::TriangulateLiteral(bowTie);
    EXPECT_EQ(Triangulator::Triangulate(bowTie), literal);
    EXPECT_LT(literal.size(), size_t(6));
    EXPECT_GT(Turn(bowTie, literal, 0), 0.0f); // not turned
    // A point repeated away from its neighbours pins the corners around it.
    const std::vector<Vec2> pinched = {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}};
    EXPECT_EQ(Triangulator::Triangulate(pinched), Triangulator::TriangulateLiteral(pinched));
}

// Simple outlines on which the float tests see no ear once a sliver of nearly collinear points is left:
// corners along a straight run round to flat, and the thin corners left take their collinear neighbours in,
// on an edge or just past a corner; or the float area of a sliver has the wrong sign, so the walk goes round
// the wrong way. They end with every point clipped, clockwise, covering the area.
TEST(Triangulator, SimpleOutlinesLeavingASliverTriangulateCompletely) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    const std::vector<Case> cases = {
        {"three points whose float area gets the winding wrong",
         {{-1.48731327f, -6.76547623f}, {-2.57897186f, -8.63990688f}, {-2.8518858f, -9.10851479f}}},
        {"four points of a straight run",
         {{5.22321033f, 2.33658791f},
          {5.56740665f, 2.35245705f},
          {6.59999561f, 2.40006447f},
          {7.36322546f, 2.43525314f}}},
        {"a thin spike, its tip taking in the run behind it",
         {{-3.17860937f, -8.22541142f},
          {-3.3586545f, -7.74329615f},
          {-4.43892527f, -4.85060453f},
          {-4.25888014f, -5.33272028f},
          {-3.39002013f, -9.73960114f},
          {1.89804029f, -7.98474264f}}},
        {"a run ending in a narrow corner",
         {{-1.9982506f, 2.66467333f},
          {-0.979302883f, 0.737292528f},
          {-0.507456183f, 0.778386414f},
          {-1.25404572f, 0.391412735f},
          {-1.56614387f, -0.00149440765f},
          {-1.87824202f, -0.39440155f},
          {-2.19034004f, -0.787308574f}}},
        {"a spike out of a densified side of a turned rectangle",
         {{-9.07221699f, 8.34462357f}, {-8.78210545f, 7.94369984f}, {-8.49199486f, 7.54277563f},
          {-8.20188332f, 7.14185143f}, {-8.18200874f, 7.1143856f},  {-8.72676945f, 6.94159937f},
          {-9.27153015f, 6.76881313f}, {-9.81629181f, 6.59602737f}, {-9.8157053f, 6.59521723f},
          {-9.27084637f, 6.76786852f}, {-8.72598839f, 6.94052029f}, {-8.18112946f, 7.1131711f},
          {-7.8916049f, 6.71305752f},  {-7.60149384f, 6.31213379f}, {-7.31138229f, 5.91120958f},
          {-7.02127123f, 5.51028538f}, {-6.73116016f, 5.10936165f}, {-6.44104862f, 4.70843792f},
          {-6.20911789f, 4.38791656f}, {-3.0914669f, 6.6438694f},   {-5.954566f, 10.6005764f}}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
            std::vector<Vec2> poly = c.points;
            if (reversed) std::reverse(poly.begin(), poly.end());
            const std::vector<int> literal = Triangulator::TriangulateLiteral(poly);
            EXPECT_EQ(Triangulator::Triangulate(poly), literal);
            ASSERT_EQ(literal.size(), 3 * (poly.size() - 2));
            double covered = 0;
            for (size_t i = 0; i < literal.size(); i += 3) {
                const Vec2 a = poly[size_t(literal[i])], b = poly[size_t(literal[i + 1])];
                const Vec2 d = poly[size_t(literal[i + 2])];
                EXPECT_LT(triangulation::ExactTurn(a, b, d), 0) << "triangle " << i / 3;
                covered += std::abs((double(b.x) - a.x) * (double(d.y) - a.y) -
                                    (double(b.y) - a.y) * (double(d.x) - a.x)) *
                           0.5;
            }
            EXPECT_NEAR(covered, std::abs(Triangulator::Area(poly)), 1e-5 * (1 + covered));
        }
    }
}

TEST(Triangulator, ExactTurnAndSimpleOutlines) {
    using triangulation::ExactTurn;
    // Collinear and nearly collinear points where float rounding loses the sign.
    EXPECT_EQ(ExactTurn({0.1f, 0.1f}, {0.3f, 0.3f}, {0.7f, 0.7f}), 0);
    EXPECT_EQ(ExactTurn({0, 0}, {1, 0}, {2, 1e-30f}), 1);
    EXPECT_EQ(ExactTurn({0, 0}, {1, 0}, {2, -1e-30f}), -1);
    EXPECT_EQ(ExactTurn({1e18f, 1e18f}, {-1e18f, 1e18f}, {0, -1e18f}), 1);
    const Vec2 a{-1.48731327f, -6.76547623f}, b{-2.57897186f, -8.63990688f}, c{-2.8518858f, -9.10851479f};
    EXPECT_LE(Triangulator::Area(std::vector<Vec2>{a, b, c}), 0.0f); // the float sum calls it clockwise
    EXPECT_EQ(ExactTurn(a, b, c), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool simple;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"triangle with a point on a side", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false},
        {"repeated neighbour", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, false},
        {"point on a far side", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, false},
        {"side doubling back", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, false},
        {"all on a line", {{0, 0}, {1, 1}, {2, 2}}, false},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, false},
    };
    std::vector<uint32_t> order;
    for (const Case& c : cases)
        EXPECT_EQ(triangulation::IsSimple(c.points, order), c.simple) << c.name;
    // With the meeting edges of the outline before tried first, whatever they were: the same answers, and
    // the hint taken from each outline that crosses itself.
    triangulation::MeetHint hint;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(triangulation::IsSimple(c.points, order, &hint), c.simple) << c.name << ", with a hint";
            if (c.simple) continue;
            triangulation::MeetHint own;
            if (!triangulation::IsSimple(c.points, order, &own) && own.set) {
                EXPECT_FALSE(triangulation::IsSimple(c.points, order, &own)) << c.name << ", its own hint";
            }
        }
    }
    const std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    triangulation::MeetHint found;
    EXPECT_FALSE(triangulation::IsSimple(bowTie, order, &found));
    EXPECT_TRUE(found.set);
    EXPECT_EQ(std::min(found.f, found.e), 0u); // the diagonals 0-1 and 2-3
    EXPECT_EQ(std::max(found.f, found.e), 2u);
}

// Tiny outlines at every scale from denormal to just below where the reference takes over, flat, repeated
// and on small lattices: the error bounds of the fast searches scale with the coordinates.
TEST(Triangulator, FastMatchesLiteralOnDegenerateOutlinesAtEveryScale) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> unit(-1, 1);
    Triangulator::Scratch scratch;
    const float scales[] = {1e-38f, 1e-30f, 1e-7f, 1.0f, 1e3f, 1e9f, 1e16f, 9e17f};
    for (int i = 0; i < 20000; ++i) {
        const int n = 3 + int(rng() % 12), kind = int(rng() % 5);
        const float s = scales[rng() % 8];
        std::vector<Vec2> poly;
        for (int k = 0; k < n; ++k) {
            switch (kind) {
            case 0:
                poly.push_back({s, s});
                break; // one point, repeated
            case 1:
                poly.push_back({float(rng() % 2) * s, 0});
                break; // two points on a line
            case 2:
                poly.push_back({float(int(rng() % 5) - 2) * s, float(int(rng() % 5) - 2) * s});
                break;
            case 3:
                poly.push_back({float(k) * s, float(k % 3) * s});
                break; // zigzag with collinear runs
            default:
                poly.push_back({unit(rng) * s, unit(rng) * s});
                break;
            }
        }
        ASSERT_EQ(Triangulator::Triangulate(poly, scratch), Triangulator::TriangulateLiteral(poly))
            << "outline " << i << ", kind " << kind << ", scale " << s;
    }
}

// The outlines of the differential tests: mostly small (3 to 200 points), a few hundred large ones up to
// 3,000 points; simple polygons with awkward features, self-crossing ones and grown like captured areas.
std::vector<std::vector<Vec2>> DifferentialOutlines() {
#if LASSOLAND_UNDER_SANITIZER
    const int small = 2000, largeSimple = 20, histories = 1; // the literal side is slow under the sanitizers
#else
    const int small = 9800, largeSimple = 100, histories = 4;
#endif
    samples::Rng rng(20261223);
    std::vector<std::vector<Vec2>> outlines;
    for (int i = 0; i < small; ++i) {
        const int pick = i % 20;
        if (pick < 3) {
            outlines.push_back(samples::SelfCrossing(rng, samples::UniformInt(rng, 3, 60)));
        } else if (pick < 6) {
            outlines.push_back(
                samples::Flatten(samples::GameOutline(rng, size_t(samples::UniformInt(rng, 40, 200)))));
        } else {
            outlines.push_back(samples::AwkwardSimplePolygon(rng, samples::UniformInt(rng, 3, 200)));
        }
    }
    for (int i = 0; i < largeSimple; ++i)
        outlines.push_back(samples::AwkwardSimplePolygon(rng, samples::UniformInt(rng, 200, 3000)));
    // Growing areas, every other capture (up to 25 each).
    for (int h = 0; h < histories; ++h) {
        const auto history = samples::GameOutlineHistory(rng, 1000, 3000);
        const size_t step = std::max<size_t>(1, history.size() / 25);
        for (size_t k = step - 1; k < history.size(); k += step)
            outlines.push_back(samples::Flatten(history[k]));
    }
    return outlines;
}

// Literal and fast ear clipping give identical lists, the fast one working in memory it keeps from one
// outline to the next (small after large, stalled after whole) as an area does from capture to capture.
TEST(Triangulator, FastMatchesLiteralOnRandomOutlines) {
    const std::vector<std::vector<Vec2>> outlines = DifferentialOutlines();
    Triangulator::Scratch scratch;
    size_t large = 0, stalled = 0;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const std::vector<Vec2>& poly = outlines[i];
        const std::vector<int> literal = Triangulator::TriangulateLiteral(poly);
        large += poly.size() > 200;
        stalled += literal.size() != 3 * (poly.size() > 2 ? poly.size() - 2 : 0);
        ASSERT_EQ(Triangulator::Triangulate(poly, scratch), literal)
            << "outline " << i << " of " << poly.size() << " points";
    }
    RecordProperty("outlines", int(outlines.size()));
    RecordProperty("large", int(large));
    RecordProperty("stalled", int(stalled));
}

} // namespace

namespace {

std::string FixturePath(size_t size) {
    return std::string(LASSOLAND_SOURCE_DIR) + "/tests/game/areas/fixtures/game_outline_" +
           std::to_string(size) + ".txt";
}

// Outlines of one area grown by captures, at the first capture past 400, 1,000, 3,000 and 10,000 points.
// Run with --gtest_also_run_disabled_tests to write them again.
TEST(Triangulator, DISABLED_WriteFixtures) {
    samples::Rng rng(77);
    const auto history = samples::GameOutlineHistory(rng, 20000, 10000);
    for (size_t size : {400, 1000, 3000, 10000}) {
        for (const auto& outline : history) {
            if (outline.size() < size) continue;
            samples::SaveOutline(FixturePath(size), samples::Flatten(outline));
            break;
        }
    }
}

// The committed large outlines of grown areas: literal and fast agree (the largest only outside Debug).
TEST(Triangulator, FastMatchesLiteralOnFixtures) {
#ifdef NDEBUG
    const std::vector<size_t> sizes = {400, 1000, 3000, 10000};
#else
    const std::vector<size_t> sizes = {400, 1000, 3000};
#endif
    for (size_t size : sizes) {
        const std::vector<Vec2> outline = samples::LoadOutline(FixturePath(size));
        ASSERT_GE(outline.size(), size) << FixturePath(size);
        EXPECT_EQ(Triangulator::Triangulate(outline), Triangulator::TriangulateLiteral(outline)) << size;
    }
}

} // namespace

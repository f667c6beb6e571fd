#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/areas/OutlineSamples.h"
#include "game/areas/Triangulator.h"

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
    // A point repeated away from its neighbours pins the corners around it.
    const std::vector<Vec2> pinched = {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}};
    EXPECT_EQ(Triangulator::Triangulate(pinched), Triangulator::TriangulateLiteral(pinched));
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

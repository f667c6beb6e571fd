#include <gtest/gtest.h>

#include <vector>

#include "game/areas/OutlineSamples.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/geometry/PolygonInsideChecker.h"

// Under AddressSanitizer the literal side is several times slower: fewer random outlines there.
#include "common/Sanitizer.h"

namespace {

using rt::Vec2;

// Query points that probe the hard places: vertices, edge midpoints, points a hair off an edge, inside the
// bounds and outside them.
std::vector<Vec2> Probes(samples::Rng& rng, const std::vector<Vec2>& poly, int count) {
    std::vector<Vec2> out;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!poly.empty()) x0 = x1 = poly[0].x, y0 = y1 = poly[0].y;
    for (const Vec2& p : poly)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const float padX = (x1 - x0) * 0.1f + 0.1f, padY = (y1 - y0) * 0.1f + 0.1f;
    for (int k = 0; k < count; ++k) {
        const int kind = samples::UniformInt(rng, 0, 5);
        if (poly.empty() || kind <= 1) {
            out.push_back(
                {samples::Uniform(rng, x0 - padX, x1 + padX), samples::Uniform(rng, y0 - padY, y1 + padY)});
            continue;
        }
        const size_t i = size_t(samples::UniformInt(rng, 0, int(poly.size()) - 1));
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        if (kind == 2) {
            out.push_back(a);
        } else if (kind == 3) {
            out.push_back(a + (b - a) * samples::Uniform(rng, 0, 1));
        } else {
            const Vec2 normal{-(b - a).y, (b - a).x};
            const float off = std::pow(10.0f, samples::Uniform(rng, -7, -1)) * (rng() & 1 ? 1.0f : -1.0f);
            out.push_back(a + (b - a) * samples::Uniform(rng, 0, 1) + normal * off);
        }
    }
    return out;
}

TEST(PolygonInsideBatch, WorkedCases) {
    const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const PolygonInsideBatch batch(square);
    EXPECT_TRUE(batch.PointInPolygon(0.5f, 0.5f));
    EXPECT_FALSE(batch.PointInPolygon(2, 0.5f));
    EXPECT_FALSE(PolygonInsideBatch(std::vector<Vec2>{}).PointInPolygon(0, 0));
    // On the border the angle sum decides, whatever it says.
    for (Vec2 p : {Vec2{0, 0}, Vec2{0.5f, 0}, Vec2{1, 0.25f}})
        EXPECT_EQ(batch.PointInPolygon(p), PolygonInsideChecker::PointInPolygon(square, p.x, p.y));
    EXPECT_EQ(batch.FallbackCount(), 3u);
    // Coordinates whose products overflow a float: the angle sum answers.
    const std::vector<Vec2> huge = {{0, 0}, {1e20f, 0}, {1e20f, 1e20f}, {0, 1e20f}};
    for (Vec2 p : {Vec2{5e19f, 5e19f}, Vec2{-1, -1}, Vec2{0.5f, 0.5f}})
        EXPECT_EQ(PolygonInsideBatch(huge).PointInPolygon(p),
                  PolygonInsideChecker::PointInPolygon(huge, p.x, p.y));
}

// Same answers as the literal angle sum, for the batch and for the checker's own shortcut, on many outlines,
// simple, self-crossing and grown like captured areas; one batch prepared again for each, with a huge outline
// now and then, keeps nothing of the one before.
TEST(PolygonInsideBatch, MatchesAngleSumOnRandomOutlines) {
#if LASSOLAND_UNDER_SANITIZER
    const int outlines = 2000;
#else
    const int outlines = 10000;
#endif
    samples::Rng rng(424242);
    uint64_t queries = 0;
    PolygonInsideBatch batch;
    const std::vector<Vec2> huge = {{0, 0}, {1e20f, 0}, {1e20f, 1e20f}, {0, 1e20f}};
    for (int i = 0; i < outlines; ++i) {
        if (i % 50 == 25) {
            batch.Prepare(huge);
            ASSERT_EQ(batch.PointInPolygon(-1, -1), PolygonInsideChecker::PointInPolygon(huge, -1, -1));
        }
        std::vector<Vec2> poly;
        const int pick = i % 20;
        if (i % 100 == 99) {
            poly = samples::AwkwardSimplePolygon(rng, samples::UniformInt(rng, 200, 3000));
        } else if (pick < 3) {
            poly = samples::SelfCrossing(rng, samples::UniformInt(rng, 0, 60));
        } else if (pick < 6) {
            poly = samples::Flatten(samples::GameOutline(rng, size_t(samples::UniformInt(rng, 40, 200))));
        } else {
            poly = samples::AwkwardSimplePolygon(rng, samples::UniformInt(rng, 3, 200));
        }
        const std::vector<Vec2> probes = Probes(rng, poly, 24);
        if (i % 3 == 0) {
            batch.Prepare(poly);
        } else if (i % 3 == 1) {
            batch.PrepareGround(samples::Lift(poly));
        } else {
            // A window around a few of the probes; the rest fall outside it.
            float lo = probes[0].y, hi = probes[0].y;
            for (size_t k = 1; k < 4; ++k)
                lo = std::min(lo, probes[k].y), hi = std::max(hi, probes[k].y);
            batch.PrepareGround(samples::Lift(poly), lo, hi);
        }
        for (const Vec2& q : probes) {
            const bool literal = PolygonInsideChecker::PointInPolygonLiteral(poly, q.x, q.y);
            ASSERT_EQ(PolygonInsideChecker::PointInPolygon(poly, q.x, q.y), literal)
                << "sum, outline " << i << " (" << poly.size() << " points) at " << q.x << ", " << q.y;
            ASSERT_EQ(batch.PointInPolygon(q), literal)
                << "batch, outline " << i << " (" << poly.size() << " points) at " << q.x << ", " << q.y;
        }
        queries += 24;
    }
    RecordProperty("fallbacks", int(batch.FallbackCount()));
    RecordProperty("queries", int(queries));
}

} // namespace

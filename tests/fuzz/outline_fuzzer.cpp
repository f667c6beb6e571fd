// An outline through the fast ear clipping, compared with the literal one: the same triangles in the same
// order, every index inside the outline, and a simple outline (within the range the float tests work in)
// covered completely. The first byte chooses how the rest becomes points: raw floats (any value, NaN and
// infinities included), or small grid steps that make the collinear runs, repeated points and touching edges
// a densified rope path brings. At most 300 points: the literal clipping is cubic.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "game/areas/Triangulator.h"
#include "game/areas/triangulation/EarTriangle.h"
#include "game/areas/triangulation/StallFinish.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    ++data, --size;
    std::vector<rt::Vec2> points;
    if (mode == 0) {
        for (size_t i = 0; i + 8 <= size && points.size() < 300; i += 8) {
            float xy[2];
            std::memcpy(xy, data + i, 8);
            points.push_back({xy[0], xy[1]});
        }
    } else {
        // Signed steps on a grid of 0.25 (mode 1) or 1e-4 (mode 2), walked from the origin.
        const float cell = mode == 1 ? 0.25f : 1e-4f;
        float x = 0, y = 0;
        for (size_t i = 0; i + 2 <= size && points.size() < 300; i += 2) {
            x += float(int8_t(data[i]) % 9) * cell;
            y += float(int8_t(data[i + 1]) % 9) * cell;
            points.push_back({x, y});
        }
    }
    static Triangulator::Scratch scratch; // kept across outlines, as an area keeps it across captures
    const std::vector<int> fast = Triangulator::Triangulate(points, scratch);
    const std::vector<int> literal = Triangulator::TriangulateLiteral(points);
    if (fast != literal)
        fuzzkit::Fail("fast and literal ear clipping differ on " + std::to_string(points.size()) + " points");
    if (fast.size() % 3 != 0) fuzzkit::Fail("a triangle list whose length is not a multiple of 3");
    for (int i : fast)
        if (i < 0 || size_t(i) >= points.size()) fuzzkit::Fail("an index outside the outline");
    static std::vector<uint64_t> order;
    // Beyond kLargest the float tests overflow and their triangles mean nothing.
    for (const rt::Vec2& p : points)
        if (!(std::fabs(p.x) <= triangulation::kLargest && std::fabs(p.y) <= triangulation::kLargest))
            return 0;
    if (!triangulation::IsSimple(points, order)) return 0;
    if (fast.size() != 3 * (points.size() - 2)) fuzzkit::Fail("a simple outline not triangulated completely");
    // The triangles cover the outline's area, up to the float tests' rounding (a corner a hair reflex may be
    // taken for an ear, a sliver laid over its neighbour).
    double area = 0, covered = 0, scale = 0;
    auto twice = [&](rt::Vec2 a, rt::Vec2 b, rt::Vec2 c) {
        const double one = (double(b.x) - a.x) * (double(c.y) - a.y),
                     two = (double(b.y) - a.y) * (double(c.x) - a.x);
        scale += std::fabs(one) + std::fabs(two);
        return one - two;
    };
    for (size_t q = 2; q < points.size(); ++q)
        area += twice(points[0], points[q - 1], points[q]);
    for (size_t t = 0; t < fast.size(); t += 3)
        covered += std::fabs(
            twice(points[size_t(fast[t])], points[size_t(fast[t + 1])], points[size_t(fast[t + 2])]));
    if (std::fabs(covered - std::fabs(area)) > 1e-6 * scale)
        fuzzkit::Fail("triangles that do not cover the outline");
    return 0;
}

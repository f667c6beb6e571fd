#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/runtime/Mesh.h"

namespace {

using rt::Mesh;
using rt::Vec3;

bool SameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

// Every vector as Normalized() gives it, bit for bit: signed zeros, the 1e-5 cut, NaN, overflow, and runs
// that do not fill a group of four.
TEST(Mesh, NormalizeAllMatchesNormalizedBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vec3> v = {{0, 0, 0},         {-0.0f, 1, -0.0f},  {3, -4, 0},     {1e-6f, 0, 0},
                           {1e-5f, 0, 0},     {0, 2e-5f, 0},      {nan, 1, 0},    {inf, 0, 0},
                           {3e19f, 3e19f, 0}, {-0.0f, -0.0f, -2}, {1e-20f, 0, 0}, {0.3f, 0.4f, 0.5f}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-10, 10);
    for (int i = 0; i < 1001; ++i)
        v.push_back({u(rng), u(rng), i % 3 ? u(rng) : -0.0f});
    for (size_t count : {size_t(0), size_t(3), size_t(5), v.size()}) {
        std::vector<Vec3> expected(v.begin(), v.begin() + long(count)), got = expected;
        for (Vec3& n : expected)
            n = n.Normalized();
        rt::NormalizeAll(got);
        EXPECT_TRUE(SameBits(got, expected)) << count;
    }
}

// Bounds stay current through changes that keep the vertices, go stale when the vertices are edited, and a
// turned copy written over an older mesh is the turned copy made afresh.
TEST(Mesh, BoundsCurrencyAndTurningOverInPlace) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 2, 1}};
    m.SetTriangles({0, 2, 1, 0, 3, 2});
    EXPECT_TRUE(m.BoundsCurrent());
    m.RecalculateNormals();
    EXPECT_TRUE(m.BoundsCurrent());
    m.vertices[3].y = 5;
    m.Touch();
    EXPECT_FALSE(m.BoundsCurrent());

    Mesh used;
    used.vertices.assign(9, Vec3{7, 7, 7});
    used.SetTriangles({0, 1, 2, 3, 4, 5, 6, 7, 8});
    used.TurnOver(m, true);
    const Mesh fresh = m.TurnedOver(true);
    EXPECT_TRUE(SameBits(used.vertices, fresh.vertices));
    EXPECT_TRUE(SameBits(used.normals, fresh.normals));
    EXPECT_EQ(used.Triangles(), (std::vector<int>{2, 0, 1, 3, 0, 2}));
    EXPECT_TRUE(used.BoundsCurrent());
    EXPECT_EQ(used.GetBounds().max.y, 5.0f);
}

} // namespace

// Casts on the shapes where float arithmetic is weakest: sliver triangles (edges nearly parallel, cross
// product of a few 1e-6), and spheres and capsules far from the query's origin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "common/TestWorld.h"

using namespace rt;
using testkit::TestWorld;

namespace {

/// One triangle facing up (clockwise seen from above), 10 units long and `width` wide at its apex.
MeshPtr Sliver(float width) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-5, 0, 0}, {0, 0, width}, {5, 0, 0}};
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

} // namespace

TEST(SliverTriangle, FrontCastsMeetItWithTheUpNormalAndBackCastsPassThrough) {
    // Widths whose edge cross product (10 × width) lies at or below the length that normalises to zero.
    for (float width : {1e-6f, 2e-7f, 1e-4f}) {
        SCOPED_TRACE(width);
        TestWorld w(false);
        w.MeshObject(Sliver(width));
        // Over the middle of the sliver, where it is width / 2 wide.
        const Vec3 above{0.5f, 3, width * 0.25f}, below{0.5f, -3, width * 0.25f};

        RaycastHit hit;
        ASSERT_TRUE(w.physics.Raycast(above, Vec3::Down(), hit, 10, ~0));
        EXPECT_NEAR(hit.distance, 3, 1e-5f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-6f);
        EXPECT_FALSE(w.physics.Raycast(below, Vec3::Up(), hit, 10, ~0)) << "ray from behind";

        ASSERT_TRUE(w.physics.SphereCast(above, 0.5f, Vec3::Down(), hit, 10, ~0));
        EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-6f);
        EXPECT_FALSE(w.physics.SphereCast(below, 0.5f, Vec3::Up(), hit, 10, ~0)) << "sphere from behind";
        // Sideways onto its long edge from behind the face: still nothing.
        EXPECT_FALSE(w.physics.SphereCast({0.5f, -0.2f, -3}, 0.5f, Vec3::Forward(), hit, 10, ~0));
    }
}

namespace {

// Exact answers in double for a ray from o along unit d.
bool ExactRaySphere(const double o[3], const double d[3], const double c[3], double r, double& t) {
    double m[3] = {o[0] - c[0], o[1] - c[1], o[2] - c[2]};
    double b = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
    double q[3] = {m[0] - b * d[0], m[1] - b * d[1], m[2] - b * d[2]};
    double h = r * r - (q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (h < 0 || b > 0) return false;
    t = -b - std::sqrt(h);
    return true;
}

struct FarCase {
    float distance;
    float tolerance; ///< a few float steps at that distance
};

} // namespace

TEST(FarQueries, SphereAndCapsuleCastsKeepTheirPrecisionFarFromTheShape) {
    // The shapes sit on the field; the queries come from `distance` away, at angles that hit off centre.
    for (FarCase fc : {FarCase{1, 1e-5f}, FarCase{500, 1e-4f}, FarCase{5000, 1e-3f}}) {
        SCOPED_TRACE(fc.distance);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1, 1);
        float worstT = 0, worstNormal = 0;
        for (int i = 0; i < 200; ++i) {
            TestWorld w(false);
            const Vec3 c{3 + u(rng), 0.5f, -2 + u(rng)};
            const float r = 0.6f + 0.3f * u(rng), sweep = (i & 1) ? 0.25f : 0.0f;
            const bool capsule = i % 4 >= 2;
            if (capsule)
                w.Capsule(c, r, 4 * r, 1); // vertical, core from c.y − r to c.y + r
            else
                w.Sphere(c, r);
            // An origin `distance` away, aimed at a point within 0.8 of the shape's silhouette.
            Vec3 away = Vec3{u(rng), 0.3f * u(rng), u(rng)}.Normalized();
            Vec3 origin = c + away * (fc.distance + 2 * r + sweep);
            Vec3 aim = c + Vec3{u(rng), u(rng), u(rng)}.Normalized() * (0.8f * r * std::fabs(u(rng)));
            Vec3 d = (aim - origin).Normalized();

            double o[3] = {origin.x, origin.y, origin.z}, dd[3] = {d.x, d.y, d.z};
            double len = std::sqrt(dd[0] * dd[0] + dd[1] * dd[1] + dd[2] * dd[2]);
            for (double& v : dd)
                v /= len;
            // The exact surface: a sphere of r + sweep, or for the capsule the nearest point of its core.
            double t = 0, center[3] = {c.x, c.y, c.z};
            bool hits = false;
            if (!capsule) {
                hits = ExactRaySphere(o, dd, center, double(r) + sweep, t);
            } else {
                // Core segment from y − r to y + r: the ray's first point within r + sweep of it, by
                // bisection on the distance (convex along the ray) between the origin and the closest
                // approach.
                auto dist = [&](double s) {
                    double p[3] = {o[0] + dd[0] * s, o[1] + dd[1] * s, o[2] + dd[2] * s};
                    double y = std::clamp(p[1], center[1] - r, center[1] + double(r));
                    double dx = p[0] - center[0], dy = p[1] - y, dz = p[2] - center[2];
                    return std::sqrt(dx * dx + dy * dy + dz * dz) - (double(r) + sweep);
                };
                double lo = 0, hi = fc.distance + 4.0 * r;
                for (int k = 0; k < 200; ++k) { // ternary search of the closest approach
                    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                    if (dist(m1) < dist(m2))
                        hi = m2;
                    else
                        lo = m1;
                }
                hits = dist(lo) < 0;
                double a = 0, b = lo;
                for (int k = 0; k < 200 && hits; ++k) {
                    double mid = (a + b) / 2;
                    if (dist(mid) > 0)
                        a = mid;
                    else
                        b = mid;
                }
                t = b;
            }
            ASSERT_TRUE(hits) << "the fixture aims inside the silhouette";

            RaycastHit hit;
            bool got = sweep > 0 ? w.physics.SphereCast(origin, sweep, d, hit, 2 * fc.distance + 10, ~0)
                                 : w.physics.Raycast(origin, d, hit, 2 * fc.distance + 10, ~0);
            ASSERT_TRUE(got) << "query " << i;
            worstT = std::max(worstT, float(std::fabs(hit.distance - t)));
            // The normal is unit and points from the core towards the sphere's centre at the hit.
            double p[3] = {o[0] + dd[0] * t, o[1] + dd[1] * t, o[2] + dd[2] * t};
            double core[3] = {center[0],
                              capsule ? std::clamp(p[1], center[1] - r, center[1] + double(r)) : center[1],
                              center[2]};
            double n[3] = {p[0] - core[0], p[1] - core[1], p[2] - core[2]};
            double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            EXPECT_NEAR(hit.normal.Magnitude(), 1, 1e-6f);
            worstNormal = std::max({worstNormal, float(std::fabs(hit.normal.x - n[0] / nl)),
                                    float(std::fabs(hit.normal.y - n[1] / nl)),
                                    float(std::fabs(hit.normal.z - n[2] / nl))});
        }
        EXPECT_LE(worstT, fc.tolerance);
        EXPECT_LE(worstNormal, 1e-4f);
    }
}

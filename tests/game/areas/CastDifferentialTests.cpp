// Differential test of the collision queries: random fields of boxes, spheres, capsules and area meshes built
// the way the game builds them (densified outlines, ear-clipped, so about half the triangles are slivers),
// ray and sphere casts checked against a slow reference in double precision written here from the geometry
// alone. Every convex shape is its signed distance function; a cast's first contact is the first root of
// that distance along the cast (convex in t, so found by a ternary search and a bisection). Triangles are
// met by their plane and edges. Answers within 1e-5 of a touch or a grazing are allowed either way: the
// reference gives each collider a "surely hit from" and a "maybe hit from" distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/TestWorld.h"
#include "game/areas/MeshGenerator.h"
#include "game/areas/OutlineSamples.h"

using namespace rt;
using testkit::TestWorld;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTouch = 1e-5;   ///< closer than this to a touch, either answer is right
constexpr double kDistTol = 1e-4; ///< hit distances at field distances
constexpr int kScenes = 100;
constexpr int kQueriesPerScene = 100;

struct V {
    double x = 0, y = 0, z = 0;
    V() = default;
    V(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    V(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
};
double Dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V Cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(V a) {
    return std::sqrt(Dot(a, a));
}

double SegmentDistance(V p, V a, V b) {
    V ab = b - a;
    double l2 = Dot(ab, ab);
    double s = l2 > 0 ? std::clamp(Dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    return Len(p - (a + ab * s));
}

/// Distance from p to the solid triangle: the plane where p projects inside, else the nearest edge.
double TriangleDistance(V p, V a, V b, V c) {
    V n = Cross(b - a, c - a);
    double nl = Len(n);
    if (nl > 0) {
        V u = n * (1 / nl);
        double s = Dot(p - a, u);
        V q = p - u * s;
        if (Dot(Cross(b - a, q - a), u) >= 0 && Dot(Cross(c - b, q - b), u) >= 0 &&
            Dot(Cross(a - c, q - c), u) >= 0)
            return std::fabs(s);
    }
    return std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
}

struct Shape {
    enum Kind { Sphere, Capsule, Box, Mesh } kind = Sphere;
    V a, b; ///< sphere centre / capsule core; box centre in a
    double radius = 0;
    V axis[3]; ///< box axes (unit) and half extents
    double half[3] = {};
    std::vector<V> tri;    ///< mesh: three corners per triangle, world space
    std::vector<V> triMid; ///< mesh: each triangle's centroid and the distance to its farthest corner
    std::vector<double> triReach;
    Collider* collider = nullptr;
    V boundCenter;
    double boundRadius = 0;

    double Sdf(V p) const {
        switch (kind) {
        case Sphere:
            return Len(p - a) - radius;
        case Capsule:
            return SegmentDistance(p, a, b) - radius;
        case Box: {
            V l = p - a;
            double q[3], outside = 0, inside = -kInf;
            for (int i = 0; i < 3; ++i) {
                q[i] = std::fabs(Dot(l, axis[i])) - half[i];
                outside += std::max(q[i], 0.0) * std::max(q[i], 0.0);
                inside = std::max(inside, q[i]);
            }
            return std::sqrt(outside) + std::min(inside, 0.0);
        }
        case Mesh:
            break;
        }
        return kInf;
    }
};

/// A collider's reference answer: surely hit from `sure` on, maybe from `maybe` on (kInf: never).
struct Answer {
    double sure = kInf, maybe = kInf;
};

/// First root of the convex f along [0, maxT] for f shifted by −shift, or kInf.
double FirstRoot(const auto& f, double maxT, double shift) {
    double lo = 0, hi = maxT;
    for (int k = 0; k < 60; ++k) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (f(m1) < f(m2))
            hi = m2;
        else
            lo = m1;
    }
    double tMin = lo;
    if (!(f(tMin) - shift < 0)) return kInf;
    if (f(0) - shift < 0) return 0;
    double a = 0, b = tMin;
    for (int k = 0; k < 50; ++k) {
        double mid = (a + b) / 2;
        if (f(mid) - shift > 0)
            a = mid;
        else
            b = mid;
    }
    return b;
}

/// The cast from o along unit d, of radius r (0: a ray), against one convex distance function.
Answer ConvexCast(const auto& sdf, V o, V d, double r, double maxT) {
    auto f = [&](double t) { return sdf(o + d * t) - r; };
    Answer out;
    double f0 = f(0);
    if (f0 < -kTouch) return out; // starts inside (or overlapping): never reported
    out.maybe = FirstRoot(f, maxT, kTouch);
    if (f0 > kTouch) out.sure = FirstRoot(f, maxT, -kTouch);
    return out;
}

bool NearSegment(V c, double reach, V o, V d, double maxT) {
    return SegmentDistance(c, o, o + d * maxT) <= reach;
}

Answer MeshCast(const Shape& s, V o, V d, double r, double maxT) {
    Answer out;
    const size_t n = s.tri.size() / 3;
    if (r > 0) {
        // A sphere overlapping the mesh at its start does not report it.
        double start = kInf;
        for (size_t i = 0; i < n; ++i)
            if (Len(o - s.triMid[i]) <= s.triReach[i] + r + 1e-3)
                start = std::min(start,
                                 TriangleDistance(o, s.tri[3 * i], s.tri[3 * i + 1], s.tri[3 * i + 2]) - r);
        if (start < -kTouch) return out;
        bool sureStart = start > kTouch;
        for (size_t i = 0; i < n; ++i) {
            V a = s.tri[3 * i], b = s.tri[3 * i + 1], c = s.tri[3 * i + 2];
            if (!NearSegment(s.triMid[i], s.triReach[i] + r + 1e-3, o, d, maxT)) continue;
            V nrm = Cross(b - a, c - a);
            double nl = Len(nrm);
            double side = nl > 0 ? Dot(o - a, nrm * (1 / nl)) : 0;
            if (side < -kTouch) continue; // starts behind the face: one-sided casts never meet it
            auto f = [&](double t) { return TriangleDistance(o + d * t, a, b, c) - r; };
            out.maybe = std::min(out.maybe, FirstRoot(f, maxT, kTouch));
            if (sureStart && side > kTouch) out.sure = std::min(out.sure, FirstRoot(f, maxT, -kTouch));
        }
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!NearSegment(s.triMid[i], s.triReach[i] + 1e-3, o, d, maxT)) continue;
        V a = s.tri[3 * i], b = s.tri[3 * i + 1], c = s.tri[3 * i + 2];
        V nrm = Cross(b - a, c - a);
        double nl = Len(nrm);
        if (nl == 0) continue;
        V u = nrm * (1 / nl);
        double dn = Dot(d, u);
        if (dn > kTouch) continue;
        double t = -Dot(o - a, u) / dn;
        if (!(t >= -kTouch) || t > maxT) continue;
        V q = o + d * t;
        // Signed distances of the crossing from the three edges, inside positive.
        double e = kInf;
        const V corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            V p0 = corners[k], p1 = corners[(k + 1) % 3];
            V edge = p1 - p0;
            double el = Len(edge);
            if (el == 0) continue;
            e = std::min(e, Dot(Cross(edge, q - p0), u) / el);
        }
        if (e < -kTouch) continue;
        out.maybe = std::min(out.maybe, std::max(0.0, t));
        if (e > kTouch && dn < -kTouch && t > kTouch) out.sure = std::min(out.sure, t);
    }
    return out;
}

Answer Cast(const Shape& s, V o, V d, double r, double maxT) {
    if (!NearSegment(s.boundCenter, s.boundRadius + r + 1e-3, o, d, maxT)) return {};
    if (s.kind == Shape::Mesh) return MeshCast(s, o, d, r, maxT);
    return ConvexCast([&s](V p) { return s.Sdf(p); }, o, d, r, maxT);
}

float U(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

struct Counts {
    int queries = 0, hits = 0, sureHits = 0, misses = 0, wrongCollider = 0, badDistance = 0, badNormal = 0,
        meshHits = 0;
    double worstDistance = 0;
};

void BuildScene(TestWorld& w, std::mt19937& rng, std::vector<Shape>& shapes) {
    auto addMesh = [&](const std::vector<Vec3>& outline) {
        MeshPtr mesh = Orvo::Polygons::MeshGenerator::GenerateMesh(nullptr, outline);
        const Vec3 at{0, -0.55f, 0};
        Shape s;
        s.kind = Shape::Mesh;
        s.collider = &w.MeshObject(mesh, at);
        const std::vector<int> idx = mesh->Triangles();
        for (int i : idx)
            s.tri.push_back(V(mesh->vertices[size_t(i)]) + V(at));
        for (size_t i = 0; i + 2 < s.tri.size(); i += 3) {
            V mid = (s.tri[i] + s.tri[i + 1] + s.tri[i + 2]) * (1.0 / 3);
            s.triMid.push_back(mid);
            s.triReach.push_back(
                std::max({Len(s.tri[i] - mid), Len(s.tri[i + 1] - mid), Len(s.tri[i + 2] - mid)}));
        }
        shapes.push_back(std::move(s));
    };
    // One or two areas grown like captured ones, and a home square.
    samples::Rng outlineRng{unsigned(rng())};
    addMesh(samples::GameOutline(outlineRng, size_t(40 + rng() % 200)));
    if (rng() & 1) addMesh(samples::HomeSquare({U(rng, -15, 15), 0, U(rng, -15, 15)}));
    for (int i = 0, n = 6 + int(rng() % 6); i < n; ++i) {
        Vec3 c{U(rng, -20, 20), U(rng, -1, 2), U(rng, -20, 20)};
        Vec3 size{U(rng, 0.2f, 4), U(rng, 0.2f, 3), U(rng, 0.2f, 4)};
        Quat rot = (rng() & 1) ? Quat::Euler(U(rng, -180, 180), U(rng, -180, 180), U(rng, -180, 180))
                               : Quat::Euler(0, U(rng, -180, 180), 0);
        Shape s;
        s.kind = Shape::Box;
        s.collider = &w.Box(c, size, rot);
        s.a = c;
        for (int k = 0; k < 3; ++k) {
            Vec3 ax = rot * (k == 0 ? Vec3::Right() : k == 1 ? Vec3::Up() : Vec3::Forward());
            s.axis[k] = V(ax) * (1 / Len(ax));
        }
        s.half[0] = size.x / 2, s.half[1] = size.y / 2, s.half[2] = size.z / 2;
        shapes.push_back(s);
    }
    for (int i = 0, n = 6 + int(rng() % 6); i < n; ++i) {
        Vec3 c{U(rng, -20, 20), U(rng, -1, 2), U(rng, -20, 20)};
        Shape s;
        s.kind = Shape::Sphere;
        s.radius = U(rng, 0.1f, 2);
        s.collider = &w.Sphere(c, float(s.radius));
        s.a = s.b = c;
        shapes.push_back(s);
    }
    for (int i = 0, n = 8 + int(rng() % 8); i < n; ++i) {
        // Mostly upright posts, some lying along x or z.
        Vec3 c{U(rng, -20, 20), U(rng, -0.5f, 1.5f), U(rng, -20, 20)};
        int dir = rng() % 3 == 0 ? int(rng() % 2) * 2 : 1;
        float r = U(rng, 0.1f, 0.8f), h = r * 2 + U(rng, 0, 4);
        Shape s;
        s.kind = Shape::Capsule;
        s.collider = &w.Capsule(c, r, h, dir);
        s.radius = r;
        Vec3 ax = dir == 0 ? Vec3::Right() : dir == 1 ? Vec3::Up() : Vec3::Forward();
        s.a = V(c) - V(ax) * (h / 2.0 - r);
        s.b = V(c) + V(ax) * (h / 2.0 - r);
        shapes.push_back(s);
    }
    for (Shape& s : shapes) {
        if (s.kind == Shape::Mesh) {
            V lo{kInf, kInf, kInf}, hi = lo * -1;
            for (V p : s.tri)
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            s.boundCenter = (lo + hi) * 0.5;
            s.boundRadius = Len(hi - lo) * 0.5;
        } else if (s.kind == Shape::Box) {
            s.boundCenter = s.a;
            s.boundRadius = std::sqrt(s.half[0] * s.half[0] + s.half[1] * s.half[1] + s.half[2] * s.half[2]);
        } else {
            s.boundCenter = (s.a + s.b) * 0.5;
            s.boundRadius = Len(s.b - s.a) * 0.5 + s.radius;
        }
    }
}

} // namespace

TEST(CastDifferential, RaysAndSphereCastsAgreeWithTheDoublePrecisionReference) {
    std::mt19937 rng(20261225);
    Counts n;
    for (int scene = 0; scene < kScenes; ++scene) {
        TestWorld w(false);
        std::vector<Shape> shapes;
        BuildScene(w, rng, shapes);
        for (int q = 0; q < kQueriesPerScene; ++q) {
            // A quarter each: anywhere over the field; down onto a random point of an area, as the area
            // checker casts; at a random solid shape; up through an area from below (its back faces).
            Vec3 origin{U(rng, -25, 25), U(rng, -1.5f, 4), U(rng, -25, 25)};
            Vec3 dir{U(rng, -1, 1), U(rng, -1, 1), U(rng, -1, 1)};
            const Shape& area = shapes[0];
            const size_t tri = 3 * (rng() % (area.tri.size() / 3));
            float wa = U(rng, 0, 1), wb = U(rng, 0, 1 - wa);
            V onArea = area.tri[tri] * wa + area.tri[tri + 1] * wb + area.tri[tri + 2] * (1 - wa - wb);
            Vec3 tilt{U(rng, -0.3f, 0.3f), 0, U(rng, -0.3f, 0.3f)};
            if (q % 4 == 1) {
                dir = Vec3::Down() + tilt;
                origin = Vec3{float(onArea.x), float(onArea.y), float(onArea.z)} - dir * U(rng, 0.3f, 4);
            } else if (q % 4 == 2) {
                const Shape& s = shapes[1 + rng() % (shapes.size() - 1)];
                V target =
                    s.boundCenter + V(U(rng, -1, 1), U(rng, -1, 1), U(rng, -1, 1)) * (0.6 * s.boundRadius);
                Vec3 t{float(target.x), float(target.y), float(target.z)};
                origin = t - dir.Normalized() * U(rng, 0.5f, 25);
                dir = t - origin;
            } else if (q % 4 == 3) {
                dir = Vec3::Up() + tilt;
                origin = Vec3{float(onArea.x), float(onArea.y), float(onArea.z)} - dir * U(rng, 0.3f, 2);
            }
            if (dir.Magnitude() < 0.1f) dir = Vec3::Down();
            const float radius = q % 3 == 0 ? 0.0f : U(rng, 0.05f, 0.8f);
            const float maxDistance = U(rng, 2, 40);

            RaycastHit hit;
            bool got = radius > 0 ? w.physics.SphereCast(origin, radius, dir, hit, maxDistance, ~0)
                                  : w.physics.Raycast(origin, dir, hit, maxDistance, ~0);
            ++n.queries;
            const V o(origin), d = V(dir) * (1 / Len(V(dir)));
            double nearestSure = kInf;
            const Shape* nearest = nullptr;
            const Shape* hitShape = nullptr;
            Answer hitAnswer;
            for (const Shape& s : shapes) {
                Answer a = Cast(s, o, d, radius, maxDistance + kDistTol);
                if (a.sure < nearestSure) nearestSure = a.sure, nearest = &s;
                if (got && s.collider == hit.collider) hitShape = &s, hitAnswer = a;
            }
            if (nearestSure <= maxDistance - kDistTol) ++n.sureHits;
            const char* kind = radius > 0 ? "sphere cast" : "ray";
            auto where = [&] {
                return testing::Message()
                       << kind << " scene " << scene << " query " << q << " from (" << origin.x << ", "
                       << origin.y << ", " << origin.z << ") along (" << d.x << ", " << d.y << ", " << d.z
                       << ") r " << radius << " max " << maxDistance;
            };
            if (!got) {
                ++n.misses;
                if (nearestSure <= maxDistance - kDistTol) {
                    ++n.wrongCollider;
                    ADD_FAILURE() << where() << ": missed shape kind " << nearest->kind << " at "
                                  << nearestSure;
                }
                continue;
            }
            ++n.hits;
            ASSERT_NE(hitShape, nullptr);
            if (hitShape->kind == Shape::Mesh) ++n.meshHits;
            // The collider hit may be met at all, and nothing else is surely met first.
            if (hitAnswer.maybe == kInf || double(hit.distance) > nearestSure + kDistTol) {
                ++n.wrongCollider;
                ADD_FAILURE() << where() << ": hit shape kind " << hitShape->kind << " at " << hit.distance
                              << ", reference maybe " << hitAnswer.maybe << " sure " << hitAnswer.sure
                              << ", nearest sure " << nearestSure;
                continue;
            }
            double lo = hitAnswer.maybe - kDistTol, hi = std::min(hitAnswer.sure, nearestSure) + kDistTol;
            double err = std::max(lo - hit.distance, hit.distance - hi);
            if (err > 0) {
                ++n.badDistance;
                n.worstDistance = std::max(n.worstDistance, err + kDistTol);
                ADD_FAILURE() << where() << ": distance " << hit.distance << " outside [" << lo << ", " << hi
                              << "] on shape kind " << hitShape->kind;
            }
            // The normal is unit and faces the cast.
            if (std::fabs(hit.normal.Magnitude() - 1) > 1e-5f || Dot(V(hit.normal), d) > 1e-4) {
                ++n.badNormal;
                ADD_FAILURE() << where() << ": normal (" << hit.normal.x << ", " << hit.normal.y << ", "
                              << hit.normal.z << ") on shape kind " << hitShape->kind;
            }
        }
    }
    std::printf("cast differential: %d queries, %d hits (%d on area meshes, %d sure hits in the reference), "
                "%d misses; wrong colliders %d, distances off %d (worst %.3g), bad normals %d\n",
                n.queries, n.hits, n.meshHits, n.sureHits, n.misses, n.wrongCollider, n.badDistance,
                n.worstDistance, n.badNormal);
    EXPECT_EQ(n.queries, kScenes * kQueriesPerScene);
    EXPECT_GT(n.meshHits, n.queries / 10) << "the areas must be met often enough to test them";
    EXPECT_EQ(n.wrongCollider, 0);
    EXPECT_EQ(n.badDistance, 0);
    EXPECT_EQ(n.badNormal, 0);
}

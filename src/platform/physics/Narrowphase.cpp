/*
 * Answers ray, sweep, overlap and distance questions about one collider shape or a pair. Queries
 * switch on the shape's kind: spheres, capsules and boxes go straight to a routine in shapes,
 * while a mesh first narrows its triangles through the tree in mesh space and then tests the
 * remaining ones in world space. Overlap reduces any pair with a sphere or capsule to
 * SegmentDistance from that shape's core. A mesh without triangles is never hit.
 */
#include "platform/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/TriangleBvh.h"

namespace rt::narrow {

using shapes::SurfaceHit;
using shapes::Triangle;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Carries a world box into mesh space by its eight corners and encloses them, so nothing inside
// the world box is lost. Rotation makes the result larger than needed: at scale 1, a cube of side
// 2 turned 45 degrees about one axis becomes about 2.83 wide on the other two. Callers must still
// test each triangle exactly.
Bounds LocalBounds(const ColliderShape& s, const Bounds& world) {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        Vec3 p{i & 1 ? world.max.x : world.min.x, i & 2 ? world.max.y : world.min.y,
               i & 4 ? world.max.z : world.min.z};
        Vec3 l = s.toLocal.MultiplyPoint(p);
        if (i == 0)
            out = {l, l};
        else
            out.Encapsulate(l);
    }
    return out;
}

Bounds SegmentBounds(Vec3 a, Vec3 b, float grow) {
    Vec3 g{grow, grow, grow};
    return {Vec3::Min(a, b) - g, Vec3::Max(a, b) + g};
}

bool IsCoreShape(const ColliderShape& s) {
    return s.kind == ShapeKind::Sphere || s.kind == ShapeKind::Capsule;
}

Vec3 CoreB(const ColliderShape& s) {
    return s.kind == ShapeKind::Capsule ? s.b : s.a;
}

Vec3 AnyPerpendicular(Vec3 v) {
    Vec3 p = Vec3::Cross(v, std::fabs(v.y) < 0.9f ? Vec3::Up() : Vec3::Right());
    return p.Normalized();
}

// Segment (core a–b, radius r) against a mesh: the nearest triangle.
float SegmentMesh(const ColliderShape& s, Vec3 a, Vec3 b, float maxDistance, Vec3& onSeg, Vec3& onShape,
                  Vec3& normal) {
    float best = kInf;
    // Growing the segment's box by maxDistance bounds the search. If no triangle lies inside, the
    // result stays infinite and the output points and normal are left unwritten.
    Bounds local = LocalBounds(s, SegmentBounds(a, b, std::max(0.0f, maxDistance)));
    s.Tree()->Overlap(local, [&](uint32_t i) {
        Triangle t = WorldTriangle(s, int(i));
        Vec3 ps, pt;
        float d = shapes::SegmentTriangleDistance(a, b, t, ps, pt);
        if (d < best) {
            best = d, onSeg = ps, onShape = pt;
            if (d > 1e-6f) {
                normal = (ps - pt) / d;
            } else {
                Vec3 n = t.UnitNormal();
                if (n.SqrMagnitude() == 0) n = Vec3::Up(); // corners on one line: no face to go by
                // Crossing the triangle: push towards the side holding most of the segment.
                float side = Vec3::Dot((a + b) * 0.5f - t.a, n);
                normal = side >= 0 ? n : -n;
            }
        }
    });
    return best;
}

} // namespace

Triangle WorldTriangle(const ColliderShape& s, int index) {
    const Triangle& t = s.Tree()->GetTriangle(index);
    return {s.toWorld.MultiplyPoint(t.a), s.toWorld.MultiplyPoint(t.b), s.toWorld.MultiplyPoint(t.c)};
}

bool Raycast(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, bool backFaces, SurfaceHit& hit) {
    switch (s.kind) {
    case ShapeKind::Sphere:
        return shapes::RaySphere(o, d, s.a, s.radius, maxT, hit);
    case ShapeKind::Capsule:
        return shapes::RayCapsule(o, d, s.a, s.b, s.radius, maxT, hit);
    case ShapeKind::Box:
        return shapes::RayBox(o, d, s.box, maxT, hit);
    case ShapeKind::Mesh: {
        if (!s.Tree() || s.Tree()->empty()) return false;
        bool found = false;
        // ld must stay unnormalised, because a linear mapping keeps t the same in both spaces. At
        // scale 2 a unit d becomes 0.5 long, and t = 4 covers 2 mesh units, which are 4 world
        // units, so maxT needs no conversion.
        Vec3 lo = s.toLocal.MultiplyPoint(o), ld = s.toLocal.MultiplyVector(d);
        s.Tree()->Raycast(lo, ld, maxT, 0.0f, [&](uint32_t i) {
            SurfaceHit h;
            // Each hit shortens maxT, which limits the triangle tests that follow and, returned to
            // the tree, the boxes still to be visited. The last hit accepted is therefore the
            // nearest.
            if (shapes::RayTriangle(o, d, WorldTriangle(s, int(i)), maxT, backFaces, h))
                hit = h, found = true, maxT = h.t;
            return maxT;
        });
        return found;
    }
    }
    return false;
}

bool RayHitsAny(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, bool backFaces) {
    SurfaceHit hit;
    if (s.kind != ShapeKind::Mesh) return Raycast(s, o, d, maxT, backFaces, hit);
    if (!s.Tree() || s.Tree()->empty()) return false;
    bool found = false;
    Vec3 lo = s.toLocal.MultiplyPoint(o), ld = s.toLocal.MultiplyVector(d);
    // A negative reach fails every box still to be visited.
    s.Tree()->Raycast(lo, ld, maxT, 0.0f, [&](uint32_t i) {
        // The guard keeps a miss on a later triangle from resetting found.
        if (!found) found = shapes::RayTriangle(o, d, WorldTriangle(s, int(i)), maxT, backFaces, hit);
        return found ? -1.0f : maxT;
    });
    return found;
}

bool SphereSweep(const ColliderShape& s, Vec3 o, Vec3 d, float r, float maxT, bool backFaces,
                 SurfaceHit& hit) {
    switch (s.kind) {
    case ShapeKind::Sphere:
        return shapes::SweepSphereSphere(o, d, r, s.a, s.radius, maxT, hit);
    case ShapeKind::Capsule:
        return shapes::SweepSphereCapsule(o, d, r, s.a, s.b, s.radius, maxT, hit);
    case ShapeKind::Box:
        return shapes::SweepSphereBox(o, d, r, s.box, maxT, hit);
    case ShapeKind::Mesh: {
        if (!s.Tree() || s.Tree()->empty()) return false;
        bool found = false;
        Vec3 lo = s.toLocal.MultiplyPoint(o), ld = s.toLocal.MultiplyVector(d);
        // The tree works in mesh units, so the radius is converted by the bound for the worst
        // axis: radius 0.5 on a mesh scaled by 0.25 widens the boxes by 2.
        s.Tree()->Raycast(lo, ld, maxT, r * s.localInflate, [&](uint32_t i) {
            SurfaceHit h;
            if (shapes::SweepSphereTriangle(o, d, r, WorldTriangle(s, int(i)), maxT, backFaces, h))
                hit = h, found = true, maxT = h.t;
            return maxT;
        });
        return found;
    }
    }
    return false;
}

bool OverlapSphere(const ColliderShape& s, Vec3 c, float r, Vec3* closest) {
    Vec3 p;
    switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        Vec3 q = shapes::ClosestPointOnSegment(c, s.a, CoreB(s));
        Vec3 dq = c - q;
        float len = dq.Magnitude();
        // Inside the shape the closest point is c itself, which also avoids dividing by a zero
        // len. Outside, a centre 5 from the core of a shape with radius 2 gives the point 2/5 of
        // the way along dq.
        p = len <= s.radius ? c : q + dq * (s.radius / len);
        if (closest) *closest = p;
        return len < s.radius + r;
    }
    case ShapeKind::Box:
        p = shapes::ClosestPointOnBox(c, s.box);
        break;
    case ShapeKind::Mesh: {
        if (!s.Tree() || s.Tree()->empty()) return false;
        float best = kInf;
        Vec3 g{r, r, r};
        s.Tree()->Overlap(LocalBounds(s, {c - g, c + g}), [&](uint32_t i) {
            Vec3 q = shapes::ClosestPointOnTriangle(c, WorldTriangle(s, int(i)));
            if (float dd = (q - c).SqrMagnitude(); dd < best) best = dd, p = q;
        });
        if (best == kInf) return false;
        break;
    }
    }
    // Filled in even when the sphere turns out not to reach the point. The comparison below is
    // strict, so exact touching is no overlap.
    if (closest) *closest = p;
    return (p - c).SqrMagnitude() < r * r;
}

float SegmentDistance(const ColliderShape& s, Vec3 a, Vec3 b, float maxDistance, Vec3& onSeg, Vec3& onShape,
                      Vec3& normal) {
    switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        Vec3 p, q;
        shapes::ClosestPointsSegments(a, b, s.a, CoreB(s), p, q);
        Vec3 dq = p - q;
        float len = dq.Magnitude();
        if (len > 1e-6f)
            normal = dq / len;
        else
            normal = s.kind == ShapeKind::Capsule ? AnyPerpendicular(s.b - s.a) : Vec3::Up();
        onSeg = p;
        onShape = q + normal * s.radius;
        // Only this shape's radius is taken off: cores 0.3 apart with radius 0.5 give -0.2. A
        // radius around the segment is left to the caller.
        return len - s.radius;
    }
    case ShapeKind::Box: {
        float d = shapes::SegmentBoxDistance(a, b, s.box, onSeg, onShape);
        if (d > 1e-6f) {
            normal = (onSeg - onShape) / d;
            return d;
        }
        // The core is inside: measure from the deepest of the segment's ends and middle.
        float bestDepth = -1;
        const Vec3 probes[3] = {a, b, (a + b) * 0.5f};
        for (Vec3 p : probes) {
            if (shapes::ClosestPointOnBox(p, s.box) != p) continue;
            float depth;
            Vec3 n = shapes::BoxExitNormal(p, s.box, depth);
            // depth is the way out along n, so p + n * depth lies on the box's surface. With
            // probes 0.1 and 0.4 deep the second wins and the function returns -0.4.
            if (depth > bestDepth) bestDepth = depth, normal = n, onSeg = p, onShape = p + n * depth;
        }
        // The segment can cut a corner of the box while its ends and middle stay outside.
        // bestDepth is then still -1, and the point from SegmentBoxDistance serves as the probe,
        // with its depth held at zero or more.
        if (bestDepth < 0) {
            normal = shapes::BoxExitNormal(onSeg, s.box, bestDepth);
            bestDepth = std::max(bestDepth, 0.0f);
            onShape = onSeg + normal * bestDepth;
        }
        return -bestDepth;
    }
    case ShapeKind::Mesh:
        if (!s.Tree() || s.Tree()->empty()) return kInf;
        return SegmentMesh(s, a, b, maxDistance, onSeg, onShape, normal);
    }
    return kInf;
}

bool Overlap(const ColliderShape& A, const ColliderShape& B, ContactPoint& contact) {
    if (A.kind == ShapeKind::Mesh && B.kind == ShapeKind::Mesh) return false;
    if (!A.bounds.Intersects(B.bounds)) return false;
    // A shape with a core segment (sphere, capsule) against anything: the segment distance says it all.
    if (IsCoreShape(A) || IsCoreShape(B)) {
        // SegmentDistance gives a normal from the other shape towards the core one. When the core
        // shape is B, that runs from A to B and must be negated to point towards A.
        bool flip = !IsCoreShape(A);
        const ColliderShape& core = flip ? B : A;
        const ColliderShape& other = flip ? A : B;
        Vec3 onSeg, onOther, n;
        float d = SegmentDistance(other, core.a, CoreB(core), core.radius, onSeg, onOther, n);
        // Written as a negation so that a distance that is not a number is rejected too, along
        // with the infinity returned for an empty mesh.
        if (!(d < core.radius)) return false;
        Vec3 surfaceCore = onSeg - n * core.radius;
        // Midway between the two surfaces: a core 0.3 from the other shape with radius 0.5 sinks
        // 0.2 deep, which puts the point 0.1 below that surface and makes the separation -0.2.
        contact.point = (surfaceCore + onOther) * 0.5f;
        contact.normal = flip ? -n : n;
        contact.separation = d - core.radius;
        return true;
    }
    if (A.kind == ShapeKind::Box && B.kind == ShapeKind::Box) {
        if (!shapes::BoxBoxOverlap(A.box, B.box)) return false;
        Vec3 q = shapes::ClosestPointOnBox(A.box.center, B.box);
        Vec3 p = shapes::ClosestPointOnBox(q, A.box);
        contact.point = (p + q) * 0.5f;
        Vec3 n = A.box.center - B.box.center;
        // Coinciding centres give no direction, so up stands in.
        contact.normal = n.Magnitude() > 1e-5f ? n.Normalized() : Vec3::Up();
        contact.separation = -(p - q).Magnitude();
        return true;
    }
    // Box against mesh.
    bool flip = A.kind == ShapeKind::Mesh;
    const ColliderShape& box = flip ? B : A;
    const ColliderShape& mesh = flip ? A : B;
    if (!mesh.Tree() || mesh.Tree()->empty()) return false;
    float best = kInf;
    mesh.Tree()->Overlap(LocalBounds(mesh, box.bounds), [&](uint32_t i) {
        Triangle t = WorldTriangle(mesh, int(i));
        if (!shapes::BoxTriangleOverlap(box.box, t)) return;
        Vec3 q = shapes::ClosestPointOnTriangle(box.box.center, t);
        float dd = (q - box.box.center).SqrMagnitude();
        if (dd < best) {
            best = dd;
            contact.point = q;
            Vec3 n = t.UnitNormal();
            if (n.SqrMagnitude() == 0) n = Vec3::Up();
            // Either face of a triangle can be touched, so n is turned to the side of the box's
            // centre first and only then negated when the mesh is A.
            if (Vec3::Dot(box.box.center - t.a, n) < 0) n = -n;
            contact.normal = flip ? -n : n;
            contact.separation = 0;
        }
    });
    return best < kInf;
}

} // namespace rt::narrow

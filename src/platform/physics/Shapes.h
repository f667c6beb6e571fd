#pragma once
// Exact geometric tests on the physics shapes: rays, swept spheres, closest points and overlaps. All in world
// space; `d` is always a unit direction and `t` a distance along it.

#include "platform/runtime/Math.h"

namespace rt::shapes {

/// An oriented box: centre, rotation and half extents.
struct Box {
    Vec3 center{};
    Quat rotation{};
    Vec3 half{0.5f, 0.5f, 0.5f};

    Vec3 ToLocal(Vec3 p) const { return rotation.Inverse() * (p - center); }
    Vec3 ToWorld(Vec3 local) const { return center + rotation * local; }
    Vec3 Axis(int i) const;
};

struct Triangle {
    Vec3 a, b, c;
    /// Front-face normal (clockwise winding seen from the front), not normalised.
    Vec3 Normal() const { return Vec3::Cross(b - a, c - a); }
    /// The front-face normal of unit length, computed in double so that slivers get theirs too; (0, 0, 0)
    /// only for a triangle whose corners lie on one line.
    Vec3 UnitNormal() const;
};

struct SurfaceHit {
    float t = 0;   ///< distance along the direction
    Vec3 point{};  ///< on the surface that was met
    Vec3 normal{}; ///< unit, facing the query
};

// ---- rays (a ray starting inside a solid shape does not hit it)
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT, SurfaceHit& hit);
bool RayCapsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float r, float maxT, SurfaceHit& hit);
bool RayBox(Vec3 o, Vec3 d, const Box& box, float maxT, SurfaceHit& hit);
/// `backFaces` false: only triangles whose front faces the ray count.
bool RayTriangle(Vec3 o, Vec3 d, const Triangle& tri, float maxT, bool backFaces, SurfaceHit& hit);

// ---- spheres of radius `r` swept from `o` along `d` (an initial overlap is not a hit; see the overlap
// tests). `hit.point` is on the shape's surface, `hit.normal` points from the shape towards the sphere's
// centre.
bool SweepSphereSphere(Vec3 o, Vec3 d, float r, Vec3 c, float rc, float maxT, SurfaceHit& hit);
bool SweepSphereCapsule(Vec3 o, Vec3 d, float r, Vec3 a, Vec3 b, float rc, float maxT, SurfaceHit& hit);
bool SweepSphereBox(Vec3 o, Vec3 d, float r, const Box& box, float maxT, SurfaceHit& hit);
bool SweepSphereTriangle(Vec3 o, Vec3 d, float r, const Triangle& tri, float maxT, bool backFaces,
                         SurfaceHit& hit);

// ---- closest points
Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b);
/// Closest points of segments [a0,a1] and [b0,b1].
void ClosestPointsSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3& onA, Vec3& onB);
/// The point of the solid box nearest to p (p itself when inside).
Vec3 ClosestPointOnBox(Vec3 p, const Box& box);
Vec3 ClosestPointOnTriangle(Vec3 p, const Triangle& tri);
/// Distance between a segment and a solid box (0 when they meet), with the closest points.
float SegmentBoxDistance(Vec3 a, Vec3 b, const Box& box, Vec3& onSegment, Vec3& onBox);
/// Distance between a segment and a triangle (0 when they meet), with the closest points.
float SegmentTriangleDistance(Vec3 a, Vec3 b, const Triangle& tri, Vec3& onSegment, Vec3& onTriangle);

// ---- overlaps of the two solids
bool BoxBoxOverlap(const Box& a, const Box& b);
bool BoxTriangleOverlap(const Box& box, const Triangle& tri);
/// Axis of least penetration of a point inside a box (outward unit normal of the nearest face).
Vec3 BoxExitNormal(Vec3 p, const Box& box, float& depth);

} // namespace rt::shapes

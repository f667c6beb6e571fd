#pragma once
// Shape-level tests on one collider's world shape; the world calls these for its broad-phase candidates.

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Shapes.h"

namespace rt::narrow {

/// The ray from `o` along unit `d`; a ray starting inside a solid shape does not hit it.
bool Raycast(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, bool backFaces, shapes::SurfaceHit& hit);
/// Whether Raycast would hit: on a mesh, stops at the first triangle met instead of the nearest.
bool RayHitsAny(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, bool backFaces);
/// A sphere swept from `o` along unit `d`; an initial overlap is not a hit (test it with OverlapSphere).
bool SphereSweep(const ColliderShape& s, Vec3 o, Vec3 d, float r, float maxT, bool backFaces,
                 shapes::SurfaceHit& hit);
/// Whether the solid shape and the sphere share a point; `closest` gets the shape's point nearest to `c`.
bool OverlapSphere(const ColliderShape& s, Vec3 c, float r, Vec3* closest = nullptr);
/// Distance from the segment a–b to the shape's surface, negative inside (meshes: 0 when they cross);
/// `normal` is unit from the shape towards the segment. Parts farther than `maxDistance` may be skipped
/// (the result is then larger than `maxDistance`).
float SegmentDistance(const ColliderShape& s, Vec3 a, Vec3 b, float maxDistance, Vec3& onSegment,
                      Vec3& onShape, Vec3& normal);
/// Whether two shapes overlap; `contact.normal` points from `b` towards `a`. Two meshes never overlap.
bool Overlap(const ColliderShape& a, const ColliderShape& b, ContactPoint& contact);

/// A mesh shape's triangle in world space.
shapes::Triangle WorldTriangle(const ColliderShape& s, int index);

} // namespace rt::narrow

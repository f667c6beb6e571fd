#pragma once
// Simple meshes made in code (test scenes, placeholders): all centred on the origin, front faces clockwise
// seen from outside, with normals and texture coordinates.

#include "platform/runtime/Mesh.h"

namespace rt::Primitives {

/// A box of `size`, centred.
MeshPtr Box(Vec3 size);
/// An upright cylinder from y = 0 to y = `height`.
MeshPtr Cylinder(float radius, float height, int segments = 12);
/// An upright capsule from y = 0 to y = `height` (height ≥ 2 radius).
MeshPtr Capsule(float radius, float height, int segments = 12, int rings = 4);
/// A flat square in x–z facing up.
MeshPtr Plane(float size);

} // namespace rt::Primitives

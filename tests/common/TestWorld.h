#pragma once
// A small world for tests: an engine with the project's physics settings, and builders for a ground, posts,
// characters and plain shapes. The usual field in one line: `TestWorld w; auto& character = w.Field();`.

#include <string>
#include <vector>

#include "Frames.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Engine.h"

namespace testkit {

/// The content folder of the source tree (or $LASSOLAND_CONTENT).
std::string ContentDir();

class TestWorld {
public:
    /// Heights of the standard field: the ground's top, and where characters stand.
    static constexpr float kGroundTop = -0.4f;

    /// With `projectPhysics` the layer names and matrix of content/physics.json apply; without, every layer
    /// meets every other.
    explicit TestWorld(bool projectPhysics = true, uint64_t seed = 1);

    rt::Engine engine;
    rt::PhysicsWorld& physics;

    /// A flat box on layer "Ground" whose top is at `top`, `halfSize` wide each way from the origin (x, z).
    rt::BoxCollider& Ground(float top = kGroundTop, float halfSize = 50, rt::Vec3 centerXZ = {});
    /// A vertical capsule on layer "wrapper", its pivot at `pos`, reaching from the ground to `height` above.
    rt::CapsuleCollider& Post(rt::Vec3 pos, float radius = 0.3f, float height = 3.0f);
    /// A capsule character controller on layer "character", its pivot at its feet.
    rt::CharacterController& Character(rt::Vec3 feet, float radius = 0.5f, float height = 2.0f,
                                       const std::string& name = "Character");
    /// The usual small field in one line: the ground, n×n posts `spacing` apart centred on the origin, and a
    /// character standing in the middle of the cell next to the origin (between post rows).
    rt::CharacterController& Field(int n = 4, float spacing = 3.4f);
    /// The posts Field() made, row by row.
    std::vector<rt::CapsuleCollider*> posts;

    rt::BoxCollider& Box(rt::Vec3 center, rt::Vec3 size, rt::Quat rotation = {}, int layer = 0);
    rt::SphereCollider& Sphere(rt::Vec3 center, float radius, int layer = 0);
    rt::CapsuleCollider& Capsule(rt::Vec3 center, float radius, float height, int direction = 1,
                                 int layer = 0);
    rt::MeshCollider& MeshObject(rt::MeshPtr mesh, rt::Vec3 position = {}, rt::Quat rotation = {},
                                 int layer = 0);

    /// Runs frames of `dt` seconds.
    void Frames(int count, float dt = kFrameTime);

    /// A flat quad of two triangles facing up (clockwise seen from above), `half` wide each way.
    static rt::MeshPtr Quad(float half = 1.0f);
    /// A flat grid of n×n quads facing up, `size` wide, centred on the origin (2·n² triangles).
    static rt::MeshPtr Grid(int n, float size);
};

} // namespace testkit

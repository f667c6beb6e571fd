/*
 * Puts together small physics scenes around one engine, which owns the objects that the builders
 * return by reference. The constructor loads the layer settings before any builder looks up a
 * layer by name. Ground, Post and Character share the same ground height, and Field combines them
 * into a standard layout. Grid produces flat meshes that can be handed to MeshObject.
 */
#include "TestWorld.h"

#include <cstdlib>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

namespace testkit {

std::string ContentDir() {
    // The variable wins whenever it is set, even to an empty string; the built-in path is used
    // only when it is absent.
    if (const char* env = std::getenv("LASSOLAND_CONTENT")) return env;
    return LASSOLAND_CONTENT_DIR; // the build's absolute path; __FILE__ may be relative under ccache
}

// The physics reference is taken from engine, which works because engine is declared first in the
// class and is therefore constructed first.
TestWorld::TestWorld(bool projectPhysics, uint64_t seed)
    : engine(seed), physics(engine.Get<rt::PhysicsWorld>()) {
    if (projectPhysics) physics.LoadSettings(ContentDir() + "/physics.json");
}

rt::BoxCollider& TestWorld::Ground(float top, float halfSize, rt::Vec3 centerXZ) {
    auto& o = engine.CreateObject("Ground");
    o.SetLayer(rt::LayerMask::NameToLayer("Ground"));
    // The box is 1 high, so its centre lies half a unit below the requested top: -0.9 for a top of
    // -0.4.
    o.transform().SetPosition({centerXZ.x, top - 0.5f, centerXZ.z});
    auto& box = o.AddComponent<rt::BoxCollider>();
    box.SetSize({halfSize * 2, 1.0f, halfSize * 2});
    return box;
}

rt::CapsuleCollider& TestWorld::Post(rt::Vec3 pos, float radius, float height) {
    auto& o = engine.CreateObject("Post");
    o.SetLayer(rt::LayerMask::NameToLayer("wrapper"));
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<rt::CapsuleCollider>();
    c.SetRadius(radius);
    // From inside the ground up to `height`.
    float bottom = kGroundTop - 1.0f - pos.y;
    // Both ends are measured from the pivot. At pos.y 0 the bottom is -1.4, so a height of 3 gives
    // a capsule 4.4 long centred at 0.8, spanning -1.4 to 3.
    c.SetHeight(height - bottom);
    c.SetCenter({0, (height + bottom) * 0.5f, 0});
    return c;
}

rt::CharacterController& TestWorld::Character(rt::Vec3 feet, float radius, float height,
                                              const std::string& name) {
    auto& o = engine.CreateObject(name);
    o.SetLayer(rt::LayerMask::NameToLayer("character"));
    o.transform().SetPosition(feet);
    auto& c = o.AddComponent<rt::CharacterController>();
    c.SetRadius(radius);
    c.SetHeight(height);
    // Raising the centre by half the height puts the pivot at the capsule's lowest point.
    c.SetCenter({0, height * 0.5f, 0});
    return c;
}

rt::CharacterController& TestWorld::Field(int n, float spacing) {
    Ground();
    float origin = -spacing * float(n - 1) * 0.5f;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            posts.push_back(&Post({origin + float(x) * spacing, 0, origin + float(z) * spacing}));
    // The middle of a cell: half a spacing off the nearest post row in x and z.
    float mid = origin + spacing * float(n / 2) - spacing * 0.5f;
    // With n = 4 and spacing 3.4 the posts stand at -5.1, -1.7, 1.7 and 5.1, and mid is 0. An odd
    // n has a post at the origin, so mid moves off it: for n = 3 it is -1.7.
    return Character({mid, kGroundTop, mid});
}

rt::BoxCollider& TestWorld::Box(rt::Vec3 center, rt::Vec3 size, rt::Quat rotation, int layer) {
    auto& o = engine.CreateObject("Box");
    o.SetLayer(layer);
    o.transform().SetPositionAndRotation(center, rotation);
    auto& b = o.AddComponent<rt::BoxCollider>();
    b.SetSize(size);
    return b;
}

rt::SphereCollider& TestWorld::Sphere(rt::Vec3 center, float radius, int layer) {
    auto& o = engine.CreateObject("Sphere");
    o.SetLayer(layer);
    o.transform().SetPosition(center);
    auto& s = o.AddComponent<rt::SphereCollider>();
    s.SetRadius(radius);
    return s;
}

rt::CapsuleCollider& TestWorld::Capsule(rt::Vec3 center, float radius, float height, int direction,
                                        int layer) {
    auto& o = engine.CreateObject("Capsule");
    o.SetLayer(layer);
    o.transform().SetPosition(center);
    auto& c = o.AddComponent<rt::CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetDirection(direction);
    return c;
}

rt::MeshCollider& TestWorld::MeshObject(rt::MeshPtr mesh, rt::Vec3 position, rt::Quat rotation, int layer) {
    auto& o = engine.CreateObject("Mesh");
    o.SetLayer(layer);
    o.transform().SetPositionAndRotation(position, rotation);
    auto& m = o.AddComponent<rt::MeshCollider>();
    m.SetSharedMesh(std::move(mesh));
    return m;
}

void TestWorld::Frames(int count, float dt) {
    // The qualified name is needed, because a plain Frames would find this member and hide the
    // free function.
    testkit::Frames(engine, count, dt);
}

rt::MeshPtr TestWorld::Quad(float half) {
    return Grid(1, half * 2);
}

rt::MeshPtr TestWorld::Grid(int n, float size) {
    // There are (n + 1)² vertices shared between neighbouring quads, stored row by row along x. n
    // must be at least 1, as the step divides by it.
    auto mesh = std::make_shared<rt::Mesh>();
    float step = size / float(n), origin = -size * 0.5f;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            mesh->vertices.push_back({origin + float(x) * step, 0, origin + float(z) * step});
    std::vector<int> tris;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so c lies one row beyond a. For n = 2 the last quad has
            // a = 4, b = 5, c = 7 and d = 8, the last of nine vertices.
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            // Clockwise seen from above (+x right, +z up the picture): a → c → d and a → d → b.
            tris.insert(tris.end(), {a, c, d, a, d, b});
        }
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace testkit

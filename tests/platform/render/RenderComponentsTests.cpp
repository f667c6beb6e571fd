/*
 * Exercises materials, mesh filters, renderers, cameras, primitive meshes and particles by calling
 * them directly and reading their state back, with no picture drawn. Tests that need objects build
 * a local Engine, add components through it and expect the effects at once, without running a
 * frame. Only the RenderWorld test calls EndOfFrame, because a destroy is completed there.
 * FaceNormal holds the winding convention that the primitive test relies on, and the top-view
 * camera test checks that the same winding survives projection.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"

namespace rt {
namespace {

MaterialPtr Make(Rgba c) {
    MaterialDesc d;
    // Reaches the material both as its color field and as the "_BaseColor" property; the tests
    // read it back either way.
    d.color = c;
    return Material::Create(d);
}

/// Face normal by the mesh convention: clockwise seen from the front.
Vec3 FaceNormal(const Mesh& m, size_t tri) {
    const auto& t = m.GetTriangles(0);
    Vec3 a = m.vertices[size_t(t[tri * 3])], b = m.vertices[size_t(t[tri * 3 + 1])],
         c = m.vertices[size_t(t[tri * 3 + 2])];
    // For (0,0,0), (0,0,1), (1,0,0) the edges are (0,0,1) and (1,0,0), whose cross product is
    // (0,1,0): clockwise from above faces up.
    return Vec3::Cross(b - a, c - a).Normalized();
}

TEST(Material, InstanceIsMadeOnFirstUseAndKept) {
    Engine e;
    MaterialPtr shared = Make({1, 0, 0, 1});
    GameObject& a = e.CreateObject("A");
    GameObject& b = e.CreateObject("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(shared);
    rb.SetSharedMaterial(shared);

    // Has to come before the first material() call, since that getter itself makes the instance
    // and changes what the renderer shows.
    EXPECT_FALSE(ra.hasOwnMaterial());
    MaterialPtr inst = ra.material();
    EXPECT_NE(inst, shared);
    inst->SetColor("_BaseColor", {0, 0, 1, 0.5f});
    EXPECT_EQ(shared->GetColor("_BaseColor"), Rgba(1, 0, 0, 1)) << "the shared material stays";
    EXPECT_EQ(rb.sharedMaterial(), shared) << "other renderers keep showing the shared one";
    EXPECT_EQ(ra.material(), inst) << "later uses return the same instance";
    EXPECT_EQ(ra.sharedMaterial(), inst) << "the renderer now shows its instance";
    EXPECT_NE(inst->id(), shared->id());

    // Swapping the shared material drops the instance; the next use copies the new one.
    MaterialPtr other = Make({0, 1, 0, 1});
    ra.SetSharedMaterial(other);
    EXPECT_EQ(ra.sharedMaterial(), other);
    EXPECT_NE(ra.material(), other);
    // This second call returns the copy made by the line above, so the green proves it was taken
    // from the new material and not from the dropped blue instance.
    EXPECT_EQ(ra.material()->color, Rgba(0, 1, 0, 1));
}

TEST(Material, PropertiesAndClone) {
    MaterialPtr m = Make({1, 1, 1, 1});
    m->SetTextureOffset("_BaseMap", {0, -0.35f});
    m->SetColor("_BaseColor", {0.2f, 0.3f, 0.4f, 1});
    // Cloned after both setters, so the checks below show that changed values are carried over,
    // not just the initial description.
    MaterialPtr c = m->Clone();
    EXPECT_EQ(c->GetTextureOffset("_BaseMap"), Vec2(0, -0.35f));
    c->SetTextureOffset("_BaseMap", {0, 0});
    EXPECT_EQ(m->GetTextureOffset("_BaseMap"), Vec2(0, -0.35f)) << "a clone is independent";
    EXPECT_EQ(c->GetColor("_BaseColor"), Rgba(0.2f, 0.3f, 0.4f, 1));
    EXPECT_FALSE(m->HasProperty("_Glossiness"));
}

TEST(RenderWorld, ListsFollowEnableActiveAndDestroy) {
    Engine e;
    GameObject& o = e.CreateObject("Post");
    o.AddComponent<MeshFilter>().sharedMesh = Primitives::Box({1, 1, 1});
    auto& r = o.AddComponent<MeshRenderer>();
    RenderWorld& w = e.Get<RenderWorld>();
    // Adding the component is enough to be listed; no frame has run yet.
    ASSERT_EQ(w.renderers().size(), 1u);
    r.SetEnabled(false);
    EXPECT_TRUE(w.renderers().empty());
    r.SetEnabled(true);
    // The renderer itself stays enabled here: an inactive object alone takes it off the list, and
    // reactivating the object brings it back.
    o.SetActive(false);
    EXPECT_TRUE(w.renderers().empty());
    o.SetActive(true);
    EXPECT_EQ(w.renderers().size(), 1u);

    // A live copy (the area objects are copied like this) is listed on its own and keeps mesh and material.
    r.SetSharedMaterial(Make({1, 0, 0}));
    GameObject& copy = e.Instantiate(o);
    auto* rc = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(w.renderers().size(), 2u);
    // Pointers are compared: the copy shares the mesh instead of duplicating its vertices.
    EXPECT_EQ(copy.GetComponent<MeshFilter>()->sharedMesh, o.GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(rc->sharedMaterial(), r.sharedMaterial());
    EXPECT_EQ(rc->drawnMesh(), copy.GetComponent<MeshFilter>()->sharedMesh.get());

    e.Destroy(o);
    // Destroy is deferred, so the list is read only after the end of the frame. From here on only
    // w and rc are used, as o and r belong to the destroyed object.
    e.EndOfFrame();
    ASSERT_EQ(w.renderers().size(), 1u);
    EXPECT_EQ(w.renderers()[0], rc);
}

TEST(MeshFilter, MeshIsAnOwnCopyOnFirstUse) {
    Engine e;
    MeshPtr shared = Primitives::Box({1, 1, 1});
    auto& f = e.CreateObject("A").AddComponent<MeshFilter>();
    f.sharedMesh = shared;
    MeshPtr own = f.mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->vertices.size(), shared->vertices.size());
    EXPECT_EQ(f.mesh(), own);
    // Setting the very same mesh again still counts as a new assignment: mesh() must not hand out
    // the shared one.
    f.sharedMesh = shared;
    EXPECT_NE(f.mesh(), shared) << "a newly set shared mesh is copied again";
}

TEST(Camera, MainIsTheFirstEnabledCamera) {
    Engine e;
    // main() is static, so this also requires that no camera from an engine of an earlier test is
    // still registered.
    EXPECT_EQ(Camera::main(), nullptr);
    auto& a = e.CreateObject("A").AddComponent<Camera>();
    auto& b = e.CreateObject("B").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &a);
    // The role passes to b at once, with no frame in between.
    a.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
}

// Looking straight down with up = +z: +x is right and +z is up the picture, and a triangle clockwise seen
// from above is clockwise on screen (so the back end culls with clockwise front faces).
TEST(Camera, TopViewMatchesTheFieldAndKeepsWinding) {
    Engine e;
    GameObject& o = e.CreateObject("Cam");
    o.transform().SetPosition({0, 10, 0});
    o.transform().SetRotation(Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
    auto& cam = o.AddComponent<Camera>();
    Vec3 c = cam.WorldToScreenPoint({0, 0, 0}, 100, 100);
    Vec3 r = cam.WorldToScreenPoint({1, 0, 0}, 100, 100);
    Vec3 u = cam.WorldToScreenPoint({0, 0, 1}, 100, 100);
    EXPECT_NEAR(c.x, 50, 1e-3);
    EXPECT_NEAR(c.y, 50, 1e-3);
    EXPECT_GT(r.x, c.x);
    EXPECT_NEAR(r.y, c.y, 1e-3);
    EXPECT_GT(u.y, c.y);
    // The z of a screen point is its depth along the view: the camera stands 10 above the origin.
    EXPECT_NEAR(c.z, 10, 1e-3);

    // Clockwise from above: (0,0,0) → (0,0,1) → (1,0,0).
    Vec3 p0 = c, p1 = u, p2 = r;
    // Twice the signed area, negative for clockwise when y points up. With p1 straight above p0 by
    // h and p2 to its right by w, it is 0 · 0 − h · w, which is below zero.
    float signedArea = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    EXPECT_LT(signedArea, 0) << "clockwise on screen (y up)";

    // The opposite direction of the mapping: the middle pixel of a 100 × 100 picture must give
    // back the camera's forward direction.
    Ray ray = cam.ScreenPointToRay({50, 50}, 100, 100);
    EXPECT_EQ(ray.direction, Vec3(0, -1, 0));
}

TEST(Primitives, FacesPointOutward) {
    for (const MeshPtr& m : {Primitives::Box({1, 2, 3}), Primitives::Cylinder(0.5f, 2, 8),
                             Primitives::Capsule(0.4f, 1.6f, 8, 3), Primitives::Plane(2)}) {
        Vec3 centre = m->GetBounds().Center();
        size_t n = m->GetTriangles(0).size() / 3;
        // Without this an empty mesh would pass, as the loop below would check nothing.
        ASSERT_GT(n, 0u);
        for (size_t t = 0; t < n; ++t) {
            const auto& tri = m->GetTriangles(0);
            // The triangle's centroid. These shapes are convex, so the way from the bounds centre
            // to a face's centroid leans to the outside, and an outward normal has a positive dot
            // product with it.
            Vec3 mid = (m->vertices[size_t(tri[t * 3])] + m->vertices[size_t(tri[t * 3 + 1])] +
                        m->vertices[size_t(tri[t * 3 + 2])]) /
                       3.0f;
            Vec3 out = mid - centre;
            // A flat mesh has its bounds centre in its own plane, so mid − centre would be at
            // right angles to the normal and the dot product 0.
            if (m->GetBounds().Size().y < 1e-6f) out = {0, 1, 0}; // the plane faces up
            EXPECT_GT(Vec3::Dot(FaceNormal(*m, t), out), 0) << "triangle " << t;
        }
    }
}

TEST(ParticleSystem, BurstLivesItsLifetimeInGameTime) {
    Engine e;
    GameObject& o = e.CreateObject("Sparks");
    auto& ps = o.AddComponent<ParticleSystem>();
    // Leaves Play() below as the one source of the burst, so the count is exactly 12.
    ps.playOnAwake = false;
    ps.burstCount = 12;
    ps.lifetime = 0.5f;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 12);
    ps.Simulate(0.2f);
    EXPECT_EQ(ps.particleCount(), 12);
    for (const Particle& p : ps.particles())
        EXPECT_GT(p.position.SqrMagnitude(), 0) << "particles move away";
    // The clock moves only through Simulate: 0.2 + 0.6 = 0.8 s in total, against a longest life of
    // 0.625 s.
    ps.Simulate(0.6f); // past the longest lifetime (1.25 × 0.5 s)
    EXPECT_EQ(ps.particleCount(), 0);
}

} // namespace
} // namespace rt

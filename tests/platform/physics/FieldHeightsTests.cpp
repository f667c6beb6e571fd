// The heights the field is laid out with, checked with the casts the game makes: ground top at −0.4 where
// characters stand, a flat area 0.55 below the outline (y = 0), its raised slab's top 0.25 below it.

#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Layers.h"

using namespace rt;
using testkit::TestWorld;

TEST(FieldHeights, AreaRaySlabAndGroundTestsSeeWhatTheyShould) {
    TestWorld w;
    w.Ground();
    const int areaMesh = LayerMask::NameToLayer("areaMesh"), rayMesh = LayerMask::NameToLayer("RayMesh");
    Collider& flat = w.MeshObject(TestWorld::Quad(5), {0, -0.55f, 0}, {}, areaMesh);
    Collider& slabTop = w.MeshObject(TestWorld::Quad(5), {0, -0.25f, 0}, {}, rayMesh);
    CharacterController& c = w.Character({1, TestWorld::kGroundTop, 1});
    c.Move({0, -0.1f, 0});
    ASSERT_NEAR(c.transform().position().y, TestWorld::kGroundTop, 1e-4f) << "stands on the ground";

    // 1. The area check's 2-unit ray from the feet finds the flat area 0.15 below them.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.transform().position(), Vec3::Down(), hit, 2, 1 << areaMesh));
    EXPECT_EQ(hit.collider, &flat);
    EXPECT_NEAR(hit.distance, 0.15f, 1e-4f);
    // 2. The slab's top stands 0.15 above the ground.
    EXPECT_NEAR(slabTop.bounds().max.y - TestWorld::kGroundTop, 0.15f, 1e-4f);
    // 3. The closest-post query's 5-unit probes from 1 above post height see the slab over an area and the
    //    ground elsewhere.
    int mask = LayerMask::GetMask({"Ground", "RayMesh"});
    ASSERT_TRUE(Physics::Raycast({2, 1, 2}, Vec3::Down(), hit, 5, mask));
    EXPECT_EQ(hit.collider, &slabTop);
    ASSERT_TRUE(Physics::Raycast({8, 1, 2}, Vec3::Down(), hit, 5, mask));
    EXPECT_EQ(hit.collider->layer(), LayerMask::NameToLayer("Ground"));
    EXPECT_NEAR(hit.distance, 1.4f, 1e-4f);
}

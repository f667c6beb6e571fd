#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"

namespace rt {
namespace {

Vec3 FaceNormal(const Mesh& m, size_t tri) {
    const auto& t = m.GetTriangles(0);
    Vec3 a = m.vertices[size_t(t[tri * 3])], b = m.vertices[size_t(t[tri * 3 + 1])],
         c = m.vertices[size_t(t[tri * 3 + 2])];
    return Vec3::Cross(b - a, c - a).Normalized();
}

struct LineFixture : ::testing::Test {
    Engine e;
    GameObject& rope = e.CreateObject("Rope");
    LineRenderer& line = rope.AddComponent<LineRenderer>();
};

TEST_F(LineFixture, WithoutCameraTheRibbonLiesFlatAndFacesUp) {
    line.startWidth = line.endWidth = 0.5f;
    line.SetPositions(std::vector<Vec3>{{0, 1, 0}, {2, 1, 0}, {2, 1, 2}});
    Mesh m;
    line.BakeMesh(m, nullptr, false);
    ASSERT_EQ(m.vertices.size(), 6u);
    ASSERT_EQ(m.GetTriangles(0).size(), 12u);
    for (const Vec3& v : m.vertices)
        EXPECT_FLOAT_EQ(v.y, 1.0f);
    // First point: a line running to +x puts its sides at z = ±0.25.
    EXPECT_EQ(m.vertices[0], Vec3(0, 1, 0.25f));
    EXPECT_EQ(m.vertices[1], Vec3(0, 1, -0.25f));
    for (size_t t = 0; t < 4; ++t)
        EXPECT_EQ(FaceNormal(m, t), Vec3(0, 1, 0)) << "triangle " << t;
    EXPECT_EQ(m.GetBounds().min, Vec3(0, 1, -0.25f));
}

TEST_F(LineFixture, RibbonFacesTheCameraAndWidthRunsAlongTheLength) {
    GameObject& camObj = e.CreateObject("Cam");
    camObj.transform().SetPosition({1, 5, -5});
    auto& cam = camObj.AddComponent<Camera>();
    line.startWidth = 1.0f;
    line.endWidth = 0.0f;
    line.widthMultiplier = 2.0f;
    line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Mesh m;
    line.BakeMesh(m, &cam, false);
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_NEAR(Vec3::Distance(m.vertices[0], m.vertices[1]), 2.0f, 1e-4) << "start width × multiplier";
    EXPECT_NEAR(Vec3::Distance(m.vertices[2], m.vertices[3]), 1.0f, 1e-4) << "halfway";
    EXPECT_NEAR(Vec3::Distance(m.vertices[4], m.vertices[5]), 0.0f, 1e-4);
    Vec3 eye = camObj.transform().position();
    for (size_t t = 0; t < 2; ++t) { // the last segment narrows to nothing
        const auto& tri = m.GetTriangles(0);
        Vec3 p = m.vertices[size_t(tri[t * 3])];
        EXPECT_GT(Vec3::Dot(FaceNormal(m, t), eye - p), 0) << "front face toward the camera, triangle " << t;
    }
}

// The rope's collider sits on the line's own object, which is moved 10 units down while the rope is shown:
// baked with the transform, the mesh is in that object's space and lands where the rope is drawn.
TEST_F(LineFixture, BakeWithTransformIsInTheObjectsSpace) {
    rope.transform().SetPosition({3, -10, 1});
    rope.transform().SetRotation(Quat::Euler(0, 90, 0));
    line.SetPositions(std::vector<Vec3>{{0, 0.5f, 0}, {4, 0.5f, 0}, {4, 0.5f, 3}});
    Mesh world, local;
    line.BakeMesh(world, nullptr, false);
    line.BakeMesh(local, nullptr, true);
    ASSERT_EQ(world.vertices.size(), local.vertices.size());
    for (size_t i = 0; i < world.vertices.size(); ++i)
        EXPECT_EQ(rope.transform().TransformPoint(local.vertices[i]), world.vertices[i]) << i;

    // Local-space positions follow the object.
    line.useWorldSpace = false;
    line.BakeMesh(world, nullptr, false);
    // The line runs along the object's x, which the turn points at world −z; seen from above its first side
    // is then at +x.
    EXPECT_EQ(world.vertices[0], rope.transform().TransformPoint({0, 0.5f, 0}) + Vec3(0.5f, 0, 0));
}

TEST_F(LineFixture, RebakingReusesIndicesAndShortLinesAreEmpty) {
    line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    Mesh m;
    line.BakeMesh(m, nullptr, false);
    const int* indices = m.GetTriangles(0).data();
    uint64_t rev = m.Revision();
    line.SetPosition(2, {2, 0, 1});
    line.BakeMesh(m, nullptr, false);
    EXPECT_EQ(m.GetTriangles(0).data(), indices) << "same count: the index list is kept";
    EXPECT_GT(m.Revision(), rev) << "colliders see the change";
    EXPECT_GT(m.GetBounds().max.x, 2.0f) << "bounds follow the moved point";

    line.SetPositionCount(4);
    line.SetPosition(3, {3, 0, 1});
    line.BakeMesh(m, nullptr, false);
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.GetTriangles(0).size(), 18u);

    line.SetPositionCount(1);
    line.BakeMesh(m, nullptr, false);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.GetTriangles(0).empty());
}

TEST_F(LineFixture, RepeatedPointsDoNotBreakTheRibbon) {
    line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    Mesh m;
    line.BakeMesh(m, nullptr, false);
    for (const Vec3& v : m.vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
        EXPECT_NEAR(std::fabs(v.z), 0.5f, 1e-5);
    }
}

// The collider's bake: the same vertices and triangles, bit for bit, with nothing else worked out.
TEST_F(LineFixture, ShapeBakeMatchesTheFullBakesGeometry) {
    GameObject& camObj = e.CreateObject("Cam");
    camObj.transform().SetPosition({1, 8, -6});
    auto& cam = camObj.AddComponent<Camera>();
    rope.transform().SetPosition({3, -10, 1});
    rope.transform().SetRotation(Quat::Euler(0, 35, 0));
    line.startWidth = 0.3f;
    line.endWidth = 0.1f;
    line.SetPositions(
        std::vector<Vec3>{{0, 0.5f, 0}, {4, 0.5f, 0}, {4, 0.5f, 0}, {4, 0.6f, 3}, {-2, 0.5f, 5}});
    for (bool useTransform : {false, true}) {
        Mesh full, shape;
        line.BakeMesh(full, &cam, useTransform);
        line.BakeShape(shape, &cam, useTransform);
        EXPECT_EQ(shape.vertices, full.vertices) << useTransform;
        EXPECT_EQ(shape.GetTriangles(0), full.GetTriangles(0)) << useTransform;
        EXPECT_TRUE(shape.normals.empty());
        EXPECT_TRUE(shape.uv.empty());
        // Baked again into the same mesh: the change shows in its revision, which colliders follow.
        const uint64_t rev = shape.Revision();
        line.BakeShape(shape, &cam, useTransform);
        EXPECT_GT(shape.Revision(), rev);
    }
}

} // namespace
} // namespace rt

// Transforms: local and world space, re-parenting, direction axes, Euler order and look rotations.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/Engine.h"

using rt::Quat;
using rt::Vec3;

namespace {

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

/// Degrees equal modulo a whole turn.
void ExpectSameAngles(Vec3 got, Vec3 want) {
    auto diff = [](float a, float b) { return std::remainder(a - b, 360.0f); };
    EXPECT_NEAR(diff(got.x, want.x), 0.0f, 1e-2f) << got.x << " vs " << want.x;
    EXPECT_NEAR(diff(got.y, want.y), 0.0f, 1e-2f) << got.y << " vs " << want.y;
    EXPECT_NEAR(diff(got.z, want.z), 0.0f, 1e-2f) << got.z << " vs " << want.z;
}

} // namespace

TEST(Transform, ChildWorldPoseComposesItsParents) {
    rt::Engine e;
    rt::Transform& p = e.CreateObject("P").transform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalRotation(Quat::Euler(0, 90, 0)); // +x turns to −z
    p.SetLocalScale({2, 2, 2});
    rt::Transform& c = e.CreateObject("C", &p).transform();
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalRotation(Quat::Euler(0, 90, 0));
    ExpectNear(c.position(), {1, 2, 1});
    ExpectNear(c.forward(), {0, 0, -1}); // two quarter turns
    ExpectNear(c.lossyScale(), {2, 2, 2});
    ExpectNear(c.TransformPoint({0, 0, 1}), c.position() + c.forward() * 2);
    ExpectNear(c.InverseTransformPoint(c.TransformPoint({0.5f, -1, 3})), {0.5f, -1, 3});

    // World setters work through the parent; moving the parent moves the child.
    c.SetPosition({5, 2, 3});
    ExpectNear(c.localPosition(), {0, 0, 2});
    p.SetLocalPosition({0, 0, 0});
    ExpectNear(c.position(), {4, 0, 0});
    c.SetRotation(Quat::Identity());
    ExpectNear(c.forward(), {0, 0, 1});
    EXPECT_EQ(c.localRotation(), Quat::Euler(0, -90, 0));
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    rt::Engine e;
    rt::Transform& p = e.CreateObject("P").transform();
    p.SetPosition({10, 0, 0});
    p.SetRotation(Quat::Euler(0, 0, 90));
    p.SetLocalScale({2, 4, 1});
    rt::Transform& a = e.CreateObject("A").transform();
    a.SetPosition({1, 2, 3});
    a.SetRotation(Quat::Euler(30, 40, 50));
    a.SetParent(&p); // keeps the world pose
    ExpectNear(a.position(), {1, 2, 3});
    EXPECT_EQ(a.rotation(), Quat::Euler(30, 40, 50));
    EXPECT_EQ(a.parent(), &p);
    EXPECT_EQ(p.childCount(), 1);

    rt::Transform& b = e.CreateObject("B").transform();
    b.SetLocalPosition({1, 0, 0});
    b.SetParent(&p, false); // keeps the local pose
    ExpectNear(b.localPosition(), {1, 0, 0});
    ExpectNear(b.position(), {10, 2, 0});

    a.SetParent(nullptr);
    ExpectNear(a.position(), {1, 2, 3});
    EXPECT_EQ(p.childCount(), 1);
    // A transform cannot become its own ancestor.
    p.SetParent(&b);
    EXPECT_EQ(p.parent(), nullptr);
}

TEST(Transform, EulerAnglesTurnAboutZThenXThenY) {
    struct Case {
        Vec3 euler, axis, want;
    } cases[] = {
        {{0, 90, 0}, Vec3::Forward(), {1, 0, 0}},  // yaw right
        {{90, 0, 0}, Vec3::Forward(), {0, -1, 0}}, // pitch down
        {{0, 0, 90}, Vec3::Right(), {0, 1, 0}},    // roll
        {{0, 90, 0}, Vec3::Right(), {0, 0, -1}},
        // The order shows with two angles: x before y ...
        {{90, 90, 0}, Vec3::Right(), {0, 0, -1}},
        {{90, 90, 0}, Vec3::Up(), {1, 0, 0}},
        // ... and z before x and y.
        {{0, 90, 90}, Vec3::Up(), {0, 0, 1}},
        {{90, 0, 90}, Vec3::Up(), {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quat::Euler(c.euler) * c.axis, c.want);
    }
    // The transform's axes are its rotation of the world's axes, and the Euler angles read back.
    rt::Engine e;
    rt::Transform& t = e.CreateObject("T").transform();
    for (Vec3 angles : {Vec3{10, 20, 30}, Vec3{80, 200, 300}, Vec3{0, 270, 0}, Vec3{350, 5, 0}}) {
        t.SetEulerAngles(angles);
        Quat q = Quat::Euler(angles);
        ExpectNear(t.forward(), q * Vec3{0, 0, 1});
        ExpectNear(t.right(), q * Vec3{1, 0, 0});
        ExpectNear(t.up(), q * Vec3{0, 1, 0});
        ExpectSameAngles(t.eulerAngles(), angles);
    }
}

TEST(Transform, LookRotationPointsForwardWithUpKeptUp) {
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -3}, Vec3{1, 1, 1}, Vec3{-2, -0.5f, 0.3f}}) {
        Quat q = Quat::LookRotation(dir);
        ExpectNear(q * Vec3::Forward(), dir.Normalized());
        Vec3 up = q * Vec3::Up();
        EXPECT_NEAR(Vec3::Dot(up, dir.Normalized()), 0.0f, 1e-4f);
        EXPECT_GT(up.y, 0.0f) << "no roll: up stays on the world's up side";
        ExpectNear(q * Vec3::Right(), Vec3::Cross(Vec3::Up(), dir).Normalized());
    }
    EXPECT_EQ(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0));
    // Straight up or down still gives a rotation that looks there.
    ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec3::Forward(), {0, 1, 0});
    ExpectNear(Quat::LookRotation({0, -2, 0}) * Vec3::Forward(), {0, -1, 0});
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());

    rt::Engine e;
    rt::Transform& t = e.CreateObject("T").transform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, 5});
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt({-3, 0, 1});
    ExpectNear(t.forward(), {-1, 0, 0});
}

// Trigger and collision enter events raised by the physics step for characters.

#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

using namespace rt;
using testkit::TestWorld;

namespace {

struct Recorder : Component {
    std::vector<Collider*> triggers;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

// A character with a detection sphere on a child, and a rope-like mesh wall across its path.
struct Fixture {
    TestWorld w;
    CharacterController& character = w.Character({0, 0, 0});
    GameObject& detectionObject = w.engine.CreateObject("Detection", &character.transform());
    SphereCollider& detection = detectionObject.AddComponent<SphereCollider>();
    Recorder& onDetection = detectionObject.AddComponent<Recorder>();
    MeshCollider* wall = nullptr;
    Recorder* onWall = nullptr;

    Fixture() {
        detectionObject.SetLayer(LayerMask::NameToLayer("lineDetection"));
        detection.SetCenter({0, 1, 0});
        detection.SetRadius(0.6f);
        detection.SetIsTrigger(true);
        // A vertical wall in the plane x = 3 (faces −x), on layer "line".
        auto mesh = TestWorld::Quad(2);
        MeshCollider& m =
            w.MeshObject(mesh, {3, 1, 0}, Quat::Euler(0, 0, 90), LayerMask::NameToLayer("line"));
        wall = &m;
        onWall = &m.gameObject().AddComponent<Recorder>();
    }
    void MoveTo(float x) {
        character.transform().SetPosition({x, 0, 0});
        w.Frames(1, 0.02f);
    }
};

} // namespace

TEST(ContactEvents, TriggerEnterOncePerNewContactOnBothSides) {
    Fixture f;
    f.MoveTo(1.0f);
    EXPECT_TRUE(f.onDetection.triggers.empty());
    f.MoveTo(2.6f); // sphere reaches x = 3.2: touches the wall
    ASSERT_EQ(f.onDetection.triggers.size(), 1u);
    EXPECT_EQ(f.onDetection.triggers[0], f.wall);
    ASSERT_EQ(f.onWall->triggers.size(), 1u);
    EXPECT_EQ(f.onWall->triggers[0], &f.detection);
    f.MoveTo(2.7f);
    EXPECT_EQ(f.onDetection.triggers.size(), 1u) << "staying in contact raises nothing";
    f.MoveTo(0.0f);
    f.MoveTo(2.6f);
    EXPECT_EQ(f.onDetection.triggers.size(), 2u) << "leaving and coming back is a new contact";
}

TEST(ContactEvents, MeshReplacementAndTriggerSwitchStartAfresh) {
    Fixture f;
    f.MoveTo(2.6f);
    ASSERT_EQ(f.onDetection.triggers.size(), 1u);
    f.wall->SetSharedMesh(TestWorld::Quad(2)); // the rope's body is rebuilt every frame
    f.w.Frames(1, 0.02f);
    EXPECT_EQ(f.onDetection.triggers.size(), 2u);

    // Made solid, the detection collider touches the wall again as a collision with a contact point.
    f.detection.SetIsTrigger(false);
    f.w.Frames(1, 0.02f);
    ASSERT_EQ(f.onDetection.collisions.size(), 1u);
    const Collision& c = f.onDetection.collisions[0];
    EXPECT_EQ(c.collider, f.wall);
    ASSERT_EQ(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).point.x, 3.0f, 0.15f);
    EXPECT_NEAR(c.GetContact(0).point.y, 1.0f, 1e-3f);
    EXPECT_LT(c.GetContact(0).normal.x, -0.99f) << "from the wall towards the detection sphere";
    ASSERT_EQ(f.onWall->collisions.size(), 1u);
    EXPECT_EQ(f.onWall->collisions[0].collider, &f.detection);
    EXPECT_GT(f.onWall->collisions[0].GetContact(0).normal.x, 0.99f);
}

TEST(ContactEvents, LayerMatrixIgnoredPairsAndNonCharacters) {
    Fixture f;
    // Two plain triggers overlapping, neither belonging to a character: nothing.
    Collider& t1 = f.w.Sphere({-10, 0, 0}, 1, LayerMask::NameToLayer("line"));
    Collider& t2 = f.w.Sphere({-10.5f, 0, 0}, 1, LayerMask::NameToLayer("lineDetection"));
    t1.SetIsTrigger(true);
    auto& r1 = t1.gameObject().AddComponent<Recorder>();
    // A wrapper-layer trigger the detection layer does not meet.
    Collider& post = f.w.Sphere({0, 1, 1.2f}, 0.8f, LayerMask::NameToLayer("wrapper"));
    auto& rp = post.gameObject().AddComponent<Recorder>();
    f.w.Frames(2, 0.02f);
    EXPECT_TRUE(r1.triggers.empty());
    EXPECT_TRUE(rp.triggers.empty());
    (void)t2;

    Physics::IgnoreCollision(f.detection, *f.wall);
    f.MoveTo(2.6f);
    EXPECT_TRUE(f.onDetection.triggers.empty());
    Physics::IgnoreCollision(f.detection, *f.wall, false);
    f.w.Frames(1, 0.02f);
    EXPECT_EQ(f.onDetection.triggers.size(), 1u);
}

TEST(ContactEvents, ReceiverMayDestroyTheOtherSide) {
    struct Destroyer : Component {
        int calls = 0;
        void OnTriggerEnter(Collider& other) override {
            ++calls;
            gameObject().engine().Destroy(other.gameObject());
        }
    };
    // Counts into the test, since the wall and its components are freed at the end of the frame.
    struct Counter : Component {
        int* count = nullptr;
        void OnTriggerEnter(Collider&) override { ++*count; }
    };
    Fixture f;
    auto& d = f.detectionObject.AddComponent<Destroyer>();
    int wallHeard = 0;
    f.wall->gameObject().AddComponent<Counter>().count = &wallHeard;
    f.MoveTo(2.6f);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(wallHeard, 0) << "the destroyed side hears nothing";
    f.w.Frames(2, 0.02f);
    EXPECT_EQ(d.calls, 1);
}

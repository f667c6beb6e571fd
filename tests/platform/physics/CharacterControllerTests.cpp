// Collide and slide, grounding, steps, ignored colliders and hit reports of the capsule controller.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

using testkit::kFrameTime;

using namespace rt;
using testkit::TestWorld;

namespace {

// Height at which a character's feet rest on the default ground; the tests start their characters
// here so that they begin standing.
const float kFeet = TestWorld::kGroundTop;

struct HitRecorder : Component {
    std::vector<Collider*> hits;
    // Each report is appended, so a collider touched in several moves appears several times. Tests
    // search the list and don't rely on its length.
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h.collider); }
};

float HorizontalDistance(Vec3 a, Vec3 b) {
    // Height is dropped because the two positions compared needn't be at the same level; only the
    // gap in plan shows whether the round shapes overlap.
    return Vec3{a.x - b.x, 0, a.z - b.z}.Magnitude();
}

} // namespace

TEST(CharacterController, StandsOnGroundAndReportsVelocity) {
    TestWorld w;
    w.Ground();
    CharacterController& c = w.Character({0, kFeet, 0});
    c.Move({0.1f, 0, 0});
    // The move had no downward part, so grounding has to be found even when the character isn't
    // pushed into the floor.
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(c.transform().position().y, kFeet, 1e-4f);
    EXPECT_NEAR(c.velocity().x, 0.1f / w.engine.time.deltaTime, 1e-3f);
    // Pressed into the ground: stays on it.
    c.Move({0, -0.3f, 0});
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().y, kFeet, 1e-4f);
    // Velocity follows the distance really covered, not the move asked for: the blocked -0.3
    // leaves it at about zero.
    EXPECT_NEAR(c.velocity().y, 0, 1e-2f);
}

TEST(CharacterController, SlidesAroundAPost) {
    TestWorld w;
    w.Ground();
    CapsuleCollider& post = w.Post({0, 0, 0}, 0.3f);
    auto& character = w.Character({-3, kFeet, 0.2f});
    auto& rec = character.gameObject().AddComponent<HitRecorder>();
    // Straight along +x, slightly off the post's centre line: pushed sideways, then past it.
    float minGap = 1e9f;
    for (int i = 0; i < 120; ++i) {
        character.Move({5.0f * kFrameTime, 0, 0});
        minGap = std::min(minGap,
                          HorizontalDistance(character.transform().position(), post.transform().position()));
    }
    Vec3 p = character.transform().position();
    EXPECT_GT(p.x, 3.0f) << "got past the post";
    EXPECT_GT(p.z, 0.2f + 0.3f) << "slid to the side it was already off to";
    // 0.8 is the post's radius of 0.3 plus the capsule's 0.5, the smallest distance between the
    // axes without overlap.
    EXPECT_GE(minGap, 0.8f - 1e-3f) << "never inside the post";
    EXPECT_NE(std::find(rec.hits.begin(), rec.hits.end(), &post), rec.hits.end());
}

TEST(CharacterController, HeadOnIntoAPostStops) {
    TestWorld w;
    w.Ground();
    w.Post({0, 0, 0}, 0.3f);
    auto& c = w.Character({-3, kFeet, 0});
    for (int i = 0; i < 120; ++i)
        c.Move({5.0f * kFrameTime, 0, 0});
    // The moves ask for 10 units in all, which would end at x = 7. On the exact centre line
    // neither side is favoured, so the character stops at contact, 0.8 before the post's axis, and
    // z stays put.
    EXPECT_NEAR(c.transform().position().x, -0.8f, 1e-3f);
    EXPECT_NEAR(c.transform().position().z, 0, 1e-4f);
    EXPECT_NEAR(c.velocity().x, 0, 1e-2f);
    EXPECT_TRUE(c.collisionFlags() & CollisionSides);
}

TEST(CharacterController, IgnoreCollisionPassesOneCollider) {
    TestWorld w;
    w.Ground();
    CapsuleCollider& first = w.Post({0, 0, 0}, 0.3f);
    w.Post({4, 0, 0}, 0.3f);
    auto& c = w.Character({-3, kFeet, 0});
    Physics::IgnoreCollision(c, first);
    // Asked with the arguments swapped, since ignoring applies to the pair and not to one
    // direction.
    EXPECT_TRUE(Physics::GetIgnoreCollision(first, c));
    for (int i = 0; i < 200; ++i)
        c.Move({5.0f * kFrameTime, 0, 0});
    EXPECT_NEAR(c.transform().position().x, 4 - 0.8f, 1e-3f) << "passed the first, stopped by the second";
    Physics::IgnoreCollision(c, first, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(c, first));
}

TEST(CharacterController, OffALedgeIsNotGrounded) {
    TestWorld w;
    w.Ground(kFeet, 2); // ends at x = 2
    auto& c = w.Character({1, kFeet, 0});
    c.Move({0.5f, 0, 0});
    EXPECT_TRUE(c.isGrounded()) << "still over the edge with the capsule's rounded bottom";
    // This takes the centre to x = 2.5, half a unit beyond the edge, which is the capsule's
    // radius. The move itself doesn't lower the character; the drop of exactly 1 below comes from
    // the next one.
    c.Move({1.0f, 0, 0});
    EXPECT_FALSE(c.isGrounded());
    c.Move({0, -1, 0});
    EXPECT_NEAR(c.transform().position().y, kFeet - 1, 1e-4f) << "nothing below: falls freely";
}

TEST(CharacterController, ClimbsStepsUpToStepOffset) {
    struct Case {
        // Two heights lie below the stepOffset of 0.3 set below and one above it.
        float stepHeight;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}};
    for (const Case& k : cases) {
        TestWorld w;
        w.Ground();
        // The centre is raised by half the height so that the box stands on the ground, with its
        // near face at x = 1. The layer matters: characters walk through boxes on layer 0.
        w.Box({2, kFeet + k.stepHeight * 0.5f, 0}, {2, k.stepHeight, 4}, {},
              LayerMask::NameToLayer("Ground"));
        auto& c = w.Character({0, kFeet, 0});
        c.stepOffset = 0.3f;
        for (int i = 0; i < 30; ++i)
            c.Move({4.0f * kFrameTime, -0.1f * kFrameTime, 0});
        Vec3 p = c.transform().position();
        if (k.climbs) {
            // Thirty moves cover 2 units, so an unhindered character ends near x = 2, well onto
            // the box. A blocked one stops at 0.5, one radius before the face.
            EXPECT_GT(p.x, 1.5f) << k.stepHeight;
            EXPECT_NEAR(p.y, kFeet + k.stepHeight, 2e-3f) << k.stepHeight;
        } else {
            EXPECT_NEAR(p.x, 0.5f, 0.05f) << k.stepHeight;
            EXPECT_NEAR(p.y, kFeet, 1e-3f) << k.stepHeight;
        }
    }
}

TEST(CharacterController, LayersThatDoNotMeetDoNotBlock) {
    TestWorld w;
    w.Ground();
    // An area solid on the default layer and an area mesh: characters walk through both.
    w.Box({0, 0, 0}, {1, 3, 4}, {}, 0);
    auto& c = w.Character({-3, kFeet, 0});
    for (int i = 0; i < 60; ++i)
        c.Move({5.0f * kFrameTime, 0, 0});
    // 60 moves at 5 units a second cover 5 units, from -3 to 2, so even a slight hold-up by the
    // box would show.
    EXPECT_NEAR(c.transform().position().x, 2.0f, 1e-3f);
}

TEST(CharacterController, SameMovesGiveTheSameResultBitForBit) {
    // Each run builds and destroys its own world, so nothing carries over. The position is
    // returned by value, because the character is gone once w is destroyed.
    auto run = [] {
        TestWorld w;
        w.Ground();
        for (int i = 0; i < 20; ++i)
            w.Post({float(i % 5) * 1.7f - 3, 0, float(i / 5) * 1.7f - 2});
        auto& c = w.Character({-6, kFeet, 0.3f});
        for (int i = 0; i < 300; ++i)
            c.Move(Vec3{std::cos(float(i) * 0.05f), -0.2f, std::sin(float(i) * 0.03f)} * (6 * kFrameTime));
        return c.transform().position();
    };
    Vec3 a = run(), b = run();
    // Exact comparison on purpose: a tolerance would hide small differences, which can grow over
    // hundreds of moves with contacts.
    EXPECT_TRUE(a.ExactlyEquals(b));
}

TEST(CharacterController, StandardFieldLeavesRoomBetweenPostRows) {
    TestWorld w;
    CharacterController& c = w.Field(4);
    ASSERT_EQ(w.posts.size(), 16u);
    // Field chooses the starting place, so progress is measured from there and not from a fixed
    // coordinate.
    Vec3 start = c.transform().position();
    for (int i = 0; i < 60; ++i)
        c.Move({6 * kFrameTime, 0, 0});
    EXPECT_NEAR(c.transform().position().x - start.x, 6, 1e-3f) << "a free lane along x";
    EXPECT_TRUE(c.isGrounded());
}

// Laying bend points round posts, following, unwrapping and re-anchoring.

#include <gtest/gtest.h>

#include "RopeWorld.h"

namespace {

using Orvo::CharacterFollower;
using Orvo::RopePoint;
using Orvo::RopeWrapperBase;
using rope_test::RopeWorld;
using rt::Vec3;

int PointsOn(const Orvo::CharacterLineHandler& line, const RopeWrapperBase& post) {
    int n = 0;
    for (const auto& p : line.ropePoints)
        n += p->ropeWrapper.Get() == &post ? 1 : 0;
    return n;
}

TEST(RopeWrap, ReAnchoringLaysTheAnchorOnThePostAndTheDrawnRopeEndsAtTheCharacter) {
    RopeWorld w;
    auto& post = w.RopePost({0, 0, 0});
    auto c = w.MakeCharacter({3, 0, 0});
    w.Step();
    c.line->ResetRope({}, &post);
    EXPECT_EQ(c.line->currentResetted.Get(), &post);
    ASSERT_EQ(c.line->GetRopePointCount(), 2);
    EXPECT_EQ(c.line->ropePoints[0]->pos, Vec3(0, 0, 0));
    EXPECT_EQ(c.line->ropePoints[0]->ropeWrapper.Get(), &post);

    // The cast from the character to the anchor meets the post's surface: one bend point there, no more
    // while the character stands still.
    w.Step(3);
    ASSERT_EQ(c.line->GetRopePointCount(), 3);
    EXPECT_NEAR(c.line->ropePoints[1]->pos.x, 0.3f, 1e-4f);
    EXPECT_EQ(c.line->ropePoints[1]->ropeWrapper.Get(), &post);

    // The stored end point stays where it was laid; the drawn end follows the character.
    c.root->transform().SetPosition({3, 0, 1});
    w.Step();
    EXPECT_EQ(c.line->GetLastPoint().pos, Vec3(3, 0, 0));
    EXPECT_EQ(c.renderer->GetPosition(c.renderer->positionCount() - 1), Vec3(3, 0, 1));
    EXPECT_EQ(c.line->GetLastPoint().dir, Vec3(3, 0, 1) - c.line->ropePoints[1]->pos);
}

// The last fixed point at x = 1 and a box post whose face towards the character is at x = `face`.
TEST(RopeWrap, HitExactlyAtTheMinimumDistanceAddsNothingSlightlyFartherAddsAPoint) {
    struct Case {
        float face;
        int expectedPoints;
    };
    for (const Case& k : {Case{1.5f, 2}, Case{1.5078125f, 3}}) {
        RopeWorld w;
        // The box reaches back over the last fixed point; the cast from the character meets its face.
        auto& post = w.BoxPost({k.face - 0.5f, 0, 0}, {1, 1, 1});
        auto c = w.MakeCharacter({5, 0, 0});
        c.line->minCollisionDistance = 0.5f;
        c.line->ropePoints.clear();
        c.line->ropePoints.push_back(std::make_shared<RopePoint>(Vec3{1, 0, 0}, Vec3{}, nullptr));
        c.line->ropePoints.push_back(std::make_shared<RopePoint>(Vec3{5, 0, 0}, Vec3{}, nullptr));
        c.root->transform().SetPosition({5, 0, 0});
        w.Step();
        ASSERT_EQ(c.line->GetRopePointCount(), k.expectedPoints) << k.face;
        if (k.expectedPoints == 3) {
            EXPECT_EQ(c.line->ropePoints[1]->ropeWrapper.Get(), &post);
            EXPECT_NEAR(c.line->ropePoints[1]->pos.x, k.face, 1e-6f);
            EXPECT_EQ(c.line->ropePoints[1]->dir, Vec3(1, 0, 0));
        }
    }
}

TEST(RopeWrap, WalkingRoundAPostLaysAtMostOnePointPerFrameAllOnThatPost) {
    RopeWorld w;
    auto& anchor = w.RopePost({-6, 0, 0});
    auto& post = w.RopePost({0, 0, 0});
    auto c = w.MakeCharacter({-2, 0, 0.5f});
    w.Step();
    c.line->ResetRope({}, &anchor);
    w.Step();
    const int before = c.line->GetRopePointCount();
    int last = before;
    // Clockwise seen from above, from north-west over the north and east to the south of the post.
    for (float a = 165; a >= -90; a -= 3) {
        float r = a * rt::kDeg2Rad;
        c.root->transform().SetPosition(Vec3{std::cos(r), 0, std::sin(r)} * 2.0f);
        w.Step();
        EXPECT_LE(c.line->GetRopePointCount(), last + 1);
        last = c.line->GetRopePointCount();
    }
    EXPECT_GE(PointsOn(*c.line, post), 3);
    for (int i = 2; i + 1 < c.line->GetRopePointCount(); ++i)
        EXPECT_EQ(c.line->ropePoints[size_t(i)]->ropeWrapper.Get(), &post);
    // The rope ends at this post now: its follower watches the character, and the post took the colour.
    auto* follower = post.GetComponent<CharacterFollower>();
    EXPECT_EQ(c.line->currentFollower.Get(), follower);
    EXPECT_EQ(follower->followingCharacter.Get(), c.line);
    EXPECT_TRUE(post.isTaken());
}

// Wrap P from the anchor, then Q from P, then walk back: Q unwraps in one step and P resumes its old wrap.
TEST(RopeUnwrap, WalkingBackUnwrapsTheLastPostAndResumesThePreviousOne) {
    RopeWorld w;
    auto& anchor = w.RopePost({-6, 0, 0});
    auto& p = w.RopePost({0, 0, 0});
    auto& q = w.RopePost({4, 0, 0});
    auto c = w.MakeCharacter({-2, 0, 1});
    w.Step();
    c.line->ResetRope({}, &anchor);
    w.Step();
    w.WalkTo(c, {0, 0, 2});
    w.WalkTo(c, {2, 0, 0});
    w.WalkTo(c, {2, 0, -2});
    ASSERT_GT(PointsOn(*c.line, p), 0);
    auto* pf = p.GetComponent<CharacterFollower>();
    auto* qf = q.GetComponent<CharacterFollower>();
    ASSERT_EQ(c.line->currentFollower.Get(), pf);
    const Vec3 innerDir = pf->innerDir;
    const float initOuterAngle = pf->initOuterAngle;

    w.WalkTo(c, {6, 0, -2});
    w.WalkTo(c, {6, 0, 1.5f});
    ASSERT_GT(PointsOn(*c.line, q), 0);
    ASSERT_EQ(c.line->currentFollower.Get(), qf);
    EXPECT_FALSE(pf->canFollow);
    EXPECT_TRUE(pf->saveState);

    // Walk back the same way until Q lets go: all its points go at once.
    const int qPoints = PointsOn(*c.line, q);
    int frames = 0;
    while (PointsOn(*c.line, q) > 0 && frames < 200) {
        ASSERT_EQ(PointsOn(*c.line, q), qPoints);
        rt::Vec3 pos = c.position();
        c.root->transform().SetPosition(pos + Vec3{0, 0, -0.05f});
        w.Step();
        ++frames;
    }
    ASSERT_EQ(PointsOn(*c.line, q), 0) << "no unwrap";
    EXPECT_FALSE(q.isTaken());
    EXPECT_FALSE(qf->canFollow);
    EXPECT_EQ(c.line->currentFollower.Get(), pf);
    EXPECT_TRUE(pf->canFollow);
    EXPECT_EQ(pf->innerDir, innerDir);
    EXPECT_EQ(pf->initOuterAngle, initOuterAngle);
    for (const auto& s : c.line->stickedWrappers)
        EXPECT_NE(s.Get(), &q);
}

// The character circles a post at radius 2, catching the rope on it, and then either swings back past the
// bend or goes on round until its direction from the post comes back towards the bend's side.
TEST(RopeUnwrap, SwingingBackUnwrapsUnlessTheFollowerTurnedMoreThan240Degrees) {
    struct Case {
        float orbitTo, then; ///< degrees about the post, counted from +x towards +z
        bool unwraps;
    };
    for (const Case& k : {Case{-20, 30, true}, Case{-220, -300, false}}) {
        RopeWorld w;
        auto& anchor = w.RopePost({-6, 0, 0});
        auto& post = w.RopePost({0, 0, 0});
        auto c = w.MakeCharacter({-2, 0, 0.5f});
        w.Step();
        c.line->ResetRope({}, &anchor);
        w.Step();
        // 5 degrees a frame: the rope catches on the post with an outer angle of about 55 degrees, so only
        // the lock keeps it wrapped once the character comes round towards the bend's side again.
        w.Orbit(c, {0, 0, 0}, 2.0f, 165, k.orbitTo, 5.0f);
        ASSERT_GT(PointsOn(*c.line, post), 0) << k.orbitTo;
        w.Orbit(c, {0, 0, 0}, 2.0f, k.orbitTo, k.then, 5.0f);
        auto* follower = post.GetComponent<CharacterFollower>();
        EXPECT_EQ(PointsOn(*c.line, post) == 0, k.unwraps) << k.orbitTo;
        EXPECT_EQ(post.isTaken(), !k.unwraps) << k.orbitTo;
        if (k.unwraps) {
            // The rope ends at the anchor's post again.
            EXPECT_EQ(c.line->currentFollower.Get(), anchor.GetComponent<CharacterFollower>());
        } else {
            EXPECT_TRUE(follower->stopDiffing);
            EXPECT_GT(follower->angleSoFar, 240.0f);
        }
    }
}

TEST(RopeUnwrap, UnwrappingTheAnchorsPostReAnchorsAtTheLastResetPost) {
    RopeWorld w;
    auto& post = w.RopePost({0, 0, 0});
    auto c = w.MakeCharacter({0, 0, 2});
    w.Step();
    c.line->ResetRope({}, &post);
    c.line->DeleteBatch(&post);
    EXPECT_EQ(c.line->GetRopePointCount(), 1); // the anchor went with its post
    w.Step();
    ASSERT_GE(c.line->GetRopePointCount(), 2);
    EXPECT_EQ(c.line->ropePoints[0]->ropeWrapper.Get(), &post);
    EXPECT_EQ(c.line->ropePoints[0]->pos, Vec3(0, 0, 0));
}

} // namespace

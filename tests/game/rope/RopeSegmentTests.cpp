// Touched posts, batches, the dense path and the cut queries of the rope.

#include <gtest/gtest.h>

#include "RopeWorld.h"
#include "common/GameParts.h"

namespace {

using Orvo::RopePoint;
using Orvo::RopeWrapperBase;
using rope_test::RopeWorld;
using rt::Vec3;

void SetRope(Orvo::CharacterLineHandler& line, std::initializer_list<RopePoint> points) {
    line.ropePoints.clear();
    for (const RopePoint& p : points)
        line.ropePoints.push_back(std::make_shared<RopePoint>(p));
}

TEST(RopeBatches, PointsRoundOnePostShareABatchAndTheNextPostGetsTheNext) {
    RopeWorld w;
    auto c = w.MakeCharacter({20, 0, 20});
    // Anchor, three points 0.3 apart round one post, two round the next 2 units on, and the end point.
    SetRope(*c.line, {{{0, 0, 0}, {}, nullptr},
                      {{5, 0, 0}, {}, nullptr},
                      {{5.3f, 0, 0}, {}, nullptr},
                      {{5.6f, 0, 0}, {}, nullptr},
                      {{7.6f, 0, 0}, {}, nullptr},
                      {{7.9f, 0, 0}, {}, nullptr},
                      {{12, 0, 0}, {}, nullptr}});
    c.line->ropePoints[3]->batchIndex = 9; // stale numbers are cleared first
    c.line->DetermineBatches();
    std::vector<int> batches;
    for (const auto& p : c.line->ropePoints)
        batches.push_back(p->batchIndex);
    EXPECT_EQ(batches, (std::vector<int>{0, 1, 1, 1, 2, 2, 0}));

    // Isolated points get a batch each, numbers rising along the rope; the end point joins a close last one.
    SetRope(*c.line, {{{0, 0, 0}, {}, nullptr},
                      {{2, 0, 0}, {}, nullptr},
                      {{4, 0, 0}, {}, nullptr},
                      {{4.2f, 0, 0}, {}, nullptr}});
    c.line->DetermineBatches();
    batches.clear();
    for (const auto& p : c.line->ropePoints)
        batches.push_back(p->batchIndex);
    EXPECT_EQ(batches, (std::vector<int>{0, 1, 2, 2}));
}

TEST(RopeBatches, FreshRopeGetsNoNumbersAndHandsOffNoPost) {
    RopeWorld w;
    auto& post = w.RopePost({0, 0, 0});
    auto c = w.MakeCharacter({0, 0, -3});
    c.line->ResetRope({}, &post);
    ASSERT_EQ(c.line->GetRopePointCount(), 2);
    c.line->DetermineBatches();
    c.line->SendAllToHandler();
    EXPECT_EQ(c.line->ropePoints[0]->batchIndex, 0);
    EXPECT_EQ(c.line->ropePoints[1]->batchIndex, 0);
    EXPECT_FALSE(post.isTaken());
}

// Posts A, B, C on the x axis; the rope runs out past them and comes back.
TEST(RopeTouchedPosts, PostMetAgainIsAddedOnlyAfterTwoOthers) {
    RopeWorld w;
    auto& a = w.RopePost({2, 0, 0});
    auto& b = w.RopePost({4, 0, 0});
    auto& cPost = w.RopePost({6, 0, 0});
    auto ch = w.MakeCharacter({20, 0, 20});
    w.Step(); // let the world place the posts
    auto names = [&](const std::vector<rt::Ref<RopeWrapperBase>>& list) {
        std::string s;
        for (const auto& r : list)
            s += r.Get() == &a ? "A" : r.Get() == &b ? "B" : r.Get() == &cPost ? "C" : "?";
        return s;
    };

    // Out past C and back to A: A, B, C, then C and B are the last two entries, A is added again.
    SetRope(*ch.line, {{{0, 0, 0}, {}, nullptr},
                       {{8, 0, 0}, {}, &cPost},
                       {{1, 0, 0}, {}, &a},
                       {{1, 0, 0.05f}, {}, nullptr}});
    ch.line->GetWrappersBetween();
    EXPECT_EQ(names(ch.line->stickedWrappers), "ABCA");

    // Out past B and back: B is the last entry and A the one before it, so nothing is added again; the last
    // entry stays because it is the last fixed point's post.
    SetRope(
        *ch.line,
        {{{0, 0, 0}, {}, nullptr}, {{5, 0, 0}, {}, &b}, {{1, 0, 0}, {}, &b}, {{1, 0, 0.05f}, {}, nullptr}});
    ch.line->GetWrappersBetween();
    EXPECT_EQ(names(ch.line->stickedWrappers), "AB");

    // A last entry that is not the post of the last fixed point is dropped.
    SetRope(*ch.line, {{{0, 0, 0}, {}, nullptr}, {{5, 0, 0}, {}, &a}, {{5, 0, 0.05f}, {}, nullptr}});
    ch.line->GetWrappersBetween();
    EXPECT_EQ(names(ch.line->stickedWrappers), "A");
}

TEST(RopeTouchedPosts, EveryTouchedPostTakesTheColourEveryFrame) {
    RopeWorld w;
    auto& a = w.RopePost({2, 0, 0});
    auto ch = w.MakeCharacter({20, 0, 20});
    auto mine = testkit::MakeAtlas("mine", {1, 0, 0, 1});
    auto other = testkit::MakeAtlas("other", {0, 0, 1, 1});
    ch.wrapper->SetAtlas(mine);
    w.Step();
    SetRope(*ch.line, {{{0, 0, 0}, {}, nullptr}, {{2, 0, -0.3f}, {}, &a}, {{4, 0, 0}, {}, nullptr}});
    ch.line->GetWrappersBetween();
    ASSERT_EQ(ch.line->stickedWrappers.size(), 1u);
    ch.line->SendAllToHandler();
    EXPECT_TRUE(a.isTaken());
    EXPECT_EQ(a.atlas(), mine);
    a.SetColor(other); // another rope touched it meanwhile
    ch.line->SendAllToHandler();
    EXPECT_EQ(a.atlas(), mine);
}

TEST(RopeDensePath, AnchorBendAndCharacterGiveTwentyOnePoints) {
    RopeWorld w;
    auto c = w.MakeCharacter({4, 0, 3});
    SetRope(*c.line, {{{0, 0, 0}, {}, nullptr}, {{4, 0, 0}, {}, nullptr}, {{4, 0, 0.5f}, {}, nullptr}});
    std::vector<Vec3> path = c.line->GetBatchCleanedPositions();
    ASSERT_EQ(path.size(), 21u);
    EXPECT_EQ(path[0], Vec3(0, 0, 0));
    for (int k = 1; k <= 9; ++k) {
        EXPECT_NEAR(path[size_t(k)].x, 0.4f * float(k), 1e-5f);
        EXPECT_NEAR(path[size_t(k)].z, 0.0f, 1e-6f);
        EXPECT_NEAR(path[size_t(10 + k)].x, 4.0f, 1e-6f);
        EXPECT_NEAR(path[size_t(10 + k)].z, 0.3f * float(k), 1e-5f);
    }
    EXPECT_EQ(path[10], Vec3(4, 0, 0));
    EXPECT_EQ(path[20], Vec3(4, 0, 3)); // the character, not the stored end point

    // Of two points 0.1 or less apart only the second enters the path.
    SetRope(*c.line, {{{0, 0, 0}, {}, nullptr}, {{0.1f, 0, 0}, {}, nullptr}, {{4, 0, 0}, {}, nullptr}});
    path = c.line->GetBatchCleanedPositions();
    ASSERT_EQ(path.size(), 11u);
    EXPECT_EQ(path[0], Vec3(0.1f, 0, 0));
}

TEST(RopeCutQueries, IndexesOfTheNearestPointAndTheNearestOfAnotherBatch) {
    RopeWorld w;
    auto c = w.MakeCharacter({20, 0, 20});
    SetRope(*c.line, {{{0, 0, 0}, {}, nullptr},
                      {{5, 0, 0}, {}, nullptr},
                      {{5, 0, 5}, {}, nullptr},
                      {{0, 0, 5}, {}, nullptr}});
    c.line->ropePoints[1]->batchIndex = 1;
    c.line->ropePoints[2]->batchIndex = 2;
    struct Case {
        Vec3 point;
        std::array<int, 2> expected;
    };
    for (const Case& k : {Case{{5, 0, 1}, {1, 2}}, Case{{5, 0, 4}, {1, 2}}, Case{{0, 0, 4}, {2, 3}},
                          Case{{-1, 0, 0}, {0, 1}}}) {
        EXPECT_EQ(c.line->GetIndexesBetween(k.point), k.expected) << k.point.x << "," << k.point.z;
    }
    // Every point in one batch: no second point.
    c.line->ropePoints[1]->batchIndex = 0;
    c.line->ropePoints[2]->batchIndex = 0;
    EXPECT_EQ(c.line->GetIndexesBetween({5, 0, 4}), (std::array<int, 2>{-1, 2}));

    auto piece = c.line->GetRopePositionsBetween(1, 2);
    ASSERT_EQ(piece.size(), 2u);
    EXPECT_EQ(piece[0].get(), c.line->ropePoints[1].get()); // the same points, not copies
}

} // namespace

#include <gtest/gtest.h>

#include <vector>

#include "game/bot/TautRope.h"

namespace {

using Orvo::Bot::TautRope;
using rt::Vec2;

// Walks `from` → `to` in short steps.
void Walk(TautRope& rope, Vec2 from, Vec2 to, const std::vector<Vec2>& posts) {
    const int steps = 40;
    for (int k = 1; k <= steps; ++k)
        rope.Step(from + (to - from) * (float(k - 1) / steps), from + (to - from) * (float(k) / steps),
                  posts);
}

// Swinging past a post bends the rope there, a post the straight rope never sweeps over does not, and
// swinging back takes the rope off the post again, unless the straight rope then runs into the post.
TEST(TautRope, BendsRoundSweptPostsAndComesOffWhenSwungBack) {
    const std::vector<Vec2> posts = {{5, 0}, {2, 6}};
    TautRope rope;
    rope.Start({0, 0});
    Walk(rope, {6, 1}, {6, -3}, posts);
    ASSERT_EQ(rope.points().size(), 2u);
    EXPECT_TRUE(rope.points()[1] == Vec2(5, 0));
    // Round the post and on: the rope stays bent there.
    Walk(rope, {6, -3}, {4, -4}, posts);
    EXPECT_EQ(rope.points().size(), 2u);
    // Back across the line from the anchor over the post, nearer than the post: the rope comes off.
    Walk(rope, {4, -4}, {3, 2}, posts);
    EXPECT_EQ(rope.points().size(), 1u);
    // Across that line again beyond the post: the straight rope runs into the post and bends round it.
    Walk(rope, {3, 2}, {7, 1}, posts);
    Walk(rope, {7, 1}, {7, -2}, posts);
    ASSERT_EQ(rope.points().size(), 2u);
    EXPECT_TRUE(rope.points()[1] == Vec2(5, 0));

    // A fresh rope keeps no bend of the last one.
    rope.Start({1, 1});
    EXPECT_EQ(rope.points().size(), 1u);
    EXPECT_TRUE(rope.points()[0] == Vec2(1, 1));
}

// Round two posts in turn: two bends in the order met; walking straight on away from them adds none.
TEST(TautRope, BendsInTheOrderPostsAreMet) {
    const std::vector<Vec2> posts = {{4, 0}, {4, 4}};
    TautRope rope;
    rope.Start({0, -2});
    Walk(rope, {5, -1}, {5, 1}, posts); // sweeps over (4, 0)
    Walk(rope, {5, 1}, {5, 5}, posts);  // then, from (4, 0), over (4, 4)
    Walk(rope, {5, 5}, {3, 7}, posts);
    ASSERT_EQ(rope.points().size(), 3u);
    EXPECT_TRUE(rope.points()[1] == Vec2(4, 0));
    EXPECT_TRUE(rope.points()[2] == Vec2(4, 4));
}

} // namespace

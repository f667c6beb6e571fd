// Splitting a cut rope into its two pieces: where it splits, what each piece holds, what replaces the rope.

#include <gtest/gtest.h>

#include "CutWorld.h"
#include "platform/render/ParticleSystem.h"

namespace {

using cut_test::CutCharacter;
using cut_test::CutWorld;
using rt::Vec3;

/// The rope of the worked case: anchor A, two bend points on one post, one on the next, the end at E.
void WorkedRope(CutCharacter& c) {
    CutWorld::SetRope(c,
                      {{{0, 0, 0}, 0}, {{5, 0, 0}, 1}, {{5.3f, 0, 0}, 1}, {{5.3f, 0, 5}, 2}, {{0, 0, 5}, 0}});
}

TEST(LineCut, SplitsBetweenTheNearestPointsAndDensifiesBetweenClusters) {
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 5});
    w.Step();
    c.line->SetEnabled(false); // keep the hand-made rope as it is until the cut
    WorkedRope(c);
    std::vector<Orvo::RopePointPtr> rope = c.line->ropePoints;
    ASSERT_EQ(c.line->GetIndexesBetween({4, 0, 5}), (std::array<int, 2>{3, 4}));

    c.body->BreakRope({4, 0, 5}); // the rope's cut hook reaches the splitter
    ASSERT_TRUE(c.cut->isCut);
    const Orvo::CutLine& back = c.animation->backwardLine;
    const Orvo::CutLine& fore = c.animation->forwardLine;
    ASSERT_EQ(back.points.size(), 35u);
    ASSERT_EQ(fore.points.size(), 12u);

    // Anchor side: A, ten points, B1, B2, ten points, C, ten points, N, a quarter from the cut towards C.
    const auto& b = back.points;
    EXPECT_EQ(b[0], rope[0]);
    EXPECT_EQ(b[11], rope[1]);
    EXPECT_EQ(b[12], rope[2]);
    EXPECT_EQ(b[23], rope[3]);
    EXPECT_EQ(b[34]->pos, Vec3(4.325f, 0, 5));
    EXPECT_EQ(b[34]->batchIndex, -1);
    EXPECT_EQ(b[34]->ropeWrapper.Get(), nullptr);
    // Ten inserted points start at the earlier point itself and stop at 0.9 of the segment; they carry its
    // batch and no post or direction.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(b[size_t(1 + k)]->pos, Vec3(0.5f * float(k), 0, 0)) << k;
        EXPECT_EQ(b[size_t(13 + k)]->pos, Vec3(5.3f, 0, 0.5f * float(k))) << k;
        EXPECT_EQ(b[size_t(24 + k)]->pos, Vec3(5.3f - 0.0975f * float(k), 0, 5)) << k;
    }
    EXPECT_EQ(b[1]->batchIndex, 0);
    EXPECT_EQ(b[13]->batchIndex, 1);
    EXPECT_EQ(b[24]->batchIndex, 2);
    EXPECT_EQ(b[5]->dir, Vec3());

    // Character side: N', a quarter from the cut towards E, ten points, E. Points between the pair (none
    // here) belong to neither piece.
    const auto& f = fore.points;
    EXPECT_EQ(f[0]->pos, Vec3(3, 0, 5));
    EXPECT_EQ(f[11], rope[4]);
    EXPECT_EQ(f[10]->pos, Vec3(0.3f, 0, 5));

    // Each piece is drawn by its own line in the rope's look; the rope itself stops being drawn and updated.
    std::vector<rt::LineRenderer*> pieces = w.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(back.line.Get(), pieces[0]);
    EXPECT_EQ(fore.line.Get(), pieces[1]);
    EXPECT_EQ(pieces[0]->positionCount(), 35);
    EXPECT_EQ(pieces[1]->GetPosition(0), Vec3(3, 0, 5));
    EXPECT_EQ(pieces[0]->startWidth, c.renderer->startWidth);
    EXPECT_EQ(pieces[0]->endWidth, c.renderer->endWidth);
    EXPECT_EQ(pieces[0]->sharedMaterial(), c.renderer->material());
    EXPECT_FALSE(c.renderer->enabled());
    EXPECT_FALSE(c.line->enabled());
    EXPECT_TRUE(c.animation->canAnimate);

    // A second cut changes nothing.
    c.cut->CutLine({1, 0, 0});
    EXPECT_EQ(w.Pieces().size(), 2u);
    EXPECT_EQ(c.animation->backwardLine.points.size(), 35u);
    EXPECT_EQ(w.Haptics(), 1);
}

TEST(LineCut, SparksAtTheCutTwiceTheirSizeForTwoSecondsAndOneHaptic) {
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 5});
    w.Step();
    c.line->SetEnabled(false);
    WorkedRope(c);
    const size_t before = w.engine.FindObjectsOfType<rt::ParticleSystem>().size();
    c.cut->CutLine({4, 0, 5});
    EXPECT_EQ(w.Haptics(), 1);

    std::vector<rt::ParticleSystem*> sparks = w.engine.FindObjectsOfType<rt::ParticleSystem>();
    ASSERT_GT(sparks.size(), before);
    rt::Transform& burst = sparks.front()->transform().root();
    EXPECT_EQ(burst.position(), Vec3(4, 0, 5));
    EXPECT_EQ(burst.localScale(), Vec3(2, 2, 2));
    w.Step();
    EXPECT_TRUE(sparks.front()->isPlaying());
    rt::Ref<rt::Transform> alive(burst);
    w.Step(110);
    EXPECT_TRUE(alive);
    w.Step(15); // 2 s after the cut
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.Haptics(), 1);
}

TEST(LineCut, StoredPointsSplitAndAStraightRopeGivesTwoPieces) {
    // The split takes the rope's stored points, not the drawn end the character has run on to. A rope
    // without bend points (one cluster) is split along its single stretch.
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 0});
    w.Step();
    c.line->SetEnabled(false);
    CutWorld::SetRope(c, {{{0, 0, 0}, 0}, {{0, 0, 1}, 0}});
    c.renderer->SetPosition(1, {0, 0, 6}); // the character has run on to z = 6
    ASSERT_EQ(c.line->GetIndexesBetween({0, 0, 2})[0], -1);
    c.cut->CutLine({0, 0, 2});

    EXPECT_EQ(c.line->ropePoints.back()->pos, Vec3(0, 0, 1)) << "the stored end point is kept";
    const auto& b = c.animation->backwardLine.points;
    const auto& f = c.animation->forwardLine.points;
    ASSERT_EQ(b.size(), 12u);
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(b.front()->pos, Vec3(0, 0, 0));
    EXPECT_EQ(b.back()->pos, Vec3(0, 0, 1.5f));
    // A quarter of the way from the cut towards the stored end point, then on to that point.
    EXPECT_EQ(f.front()->pos, Vec3(0, 0, 1.75f));
    EXPECT_EQ(f.back()->pos, Vec3(0, 0, 1));
    EXPECT_EQ(w.Pieces().size(), 2u);
}

} // namespace

// The recoil and fade of a cut rope's pieces, and a level reload while they are under way.

#include <gtest/gtest.h>

#include <cmath>

#include "CutWorld.h"
#include "common/Frames.h"
#include "game/core/StateHandler.h"
#include "game/rope/CharacterAreaChecker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Joystick.h"

namespace {

using cut_test::CutCharacter;
using cut_test::CutWorld;
using rt::Vec3;

TEST(LineCutAnimation, PointsStartOutwardsFromTheCutEachSlidingAwayFromIt) {
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 0});
    std::vector<Vec3> forward, backward;
    for (int i = 0; i < 12; ++i) {
        forward.push_back({float(i), 0, 0});
        backward.push_back({0, 0, float(i)});
    }
    Orvo::CutLine fw, bw;
    for (Vec3 p : forward)
        fw.points.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
    for (Vec3 p : backward)
        bw.points.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
    c.animation->StartAnimation(bw, fw);

    // The cut lies at the backward piece's last point and the forward piece's first.
    EXPECT_EQ(c.animation->backwardIndex, 11);
    EXPECT_FLOAT_EQ(fw.points[0]->delay, 0);
    EXPECT_FLOAT_EQ(fw.points[9]->delay, 0.18f); // the tenth point from the cut
    EXPECT_FLOAT_EQ(bw.points[11]->delay, 0);
    EXPECT_FLOAT_EQ(bw.points[2]->delay, 0.18f);
    EXPECT_EQ(fw.points[3]->dirToPrev, Vec3(1, 0, 0));
    EXPECT_EQ(bw.points[3]->dirToPrev, Vec3(0, 0, -1));
    // The far ends get no direction.
    EXPECT_EQ(fw.points[11]->dirToPrev, Vec3());
    EXPECT_EQ(bw.points[0]->dirToPrev, Vec3());
}

TEST(LineCutAnimation, OnePointPieceOnlyBobsAndSlidingStopsAtHalfCurveTime) {
    rt::Engine engine;
    Orvo::AnimationCurve curve({{0, 0, 1, 1}, {10, 10, 1, 1}}); // height offset = curve time
    Orvo::RopePoint lone({2, 1, 2}, {}, nullptr);
    lone.InitAnimation(0, Vec3{});
    Orvo::RopePoint p({0, 1, 0}, {}, nullptr);
    p.InitAnimation(0.1f, Vec3(0, 5, 1).Normalized()); // the slide stays on the ground plane
    EXPECT_EQ(p.dirToPrev.y, 0);
    EXPECT_FLOAT_EQ(p.initY, 1);
    // Not started during its delay: 0.1 s are 6 frames of 1/60 s.
    for (int i = 0; i < 6; ++i)
        p.Animate(0.5f, curve);
    EXPECT_EQ(p.pos, Vec3(0, 1, 0));
    float z = 0;
    while (p.curveTimer < 0.5f - 1e-4f) {
        p.Animate(0.5f, curve);
        lone.Animate(0.5f, curve);
        z = p.pos.z;
    }
    // Flattened, the direction keeps its length on the ground: about 1.5 units slid in all.
    EXPECT_NEAR(z, 1.5f / std::sqrt(26.0f), 0.02f);
    EXPECT_EQ(lone.pos.x, 2);
    EXPECT_EQ(lone.pos.z, 2);
    EXPECT_NEAR(lone.pos.y, 1 + lone.curveTimer, 1e-5f);
    for (int i = 0; i < 30; ++i)
        p.Animate(0.5f, curve);
    EXPECT_NEAR(p.pos.z, z, 0.02f); // at most the step of the frame that crossed 0.5
    EXPECT_NEAR(p.pos.y, 1 + p.curveTimer, 1e-5f);
    EXPECT_GT(p.curveTimer, 0.7f);
}

TEST(LineCutAnimation, PiecesRecoilThenFadeOutAndStay) {
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 5});
    c.animation->animationCurve = Orvo::AnimationCurve({{0, 0}, {0.2f, 0.5f}});
    w.Step();
    c.line->SetEnabled(false);
    CutWorld::SetRope(c, {{{0, 0, 0}, 0}, {{5, 0, 0}, 1}, {{5, 0, 5}, 2}, {{0, 0, 5}, 0}});
    c.cut->CutLine({5, 0, 2.5f});
    std::vector<rt::LineRenderer*> pieces = w.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    const Vec3 cutEnd = c.animation->backwardLine.points.back()->pos;

    w.Step(25);
    // Drawn as animated: the point at the cut has slid away from the cut and risen on the curve.
    const Orvo::RopePoint& moved = *c.animation->backwardLine.points.back();
    EXPECT_EQ(pieces[0]->GetPosition(pieces[0]->positionCount() - 1), moved.pos);
    EXPECT_LT(moved.pos.z, cutEnd.z);
    EXPECT_FLOAT_EQ(moved.pos.y, 0.5f);
    EXPECT_EQ(pieces[0]->material()->color.a, 1.0f); // no fade before 0.5 s
    EXPECT_NE(pieces[0]->material(), pieces[1]->material());

    w.Step(51); // 1.27 s after the cut
    for (rt::LineRenderer* piece : pieces)
        EXPECT_EQ(piece->material()->color.a, 0.0f);
    EXPECT_EQ(c.renderer->material()->color.a, 1.0f); // the rope's own look is left alone
    w.Step(60);
    EXPECT_EQ(w.Pieces().size(), 2u);
    EXPECT_TRUE(c.animation->canAnimate);
}

TEST(LineCutAnimation, PiecesGoneOrDestroyedMidAnimationAreSafe) {
    // The rope's object dies before its fade starts, and a piece dies during it.
    CutWorld w;
    CutCharacter c = w.MakeCutCharacter({0, 0, 5});
    w.Step();
    c.line->SetEnabled(false);
    CutWorld::SetRope(c, {{{0, 0, 0}, 0}, {{5, 0, 0}, 1}, {{5, 0, 5}, 2}, {{0, 0, 5}, 0}});
    c.cut->CutLine({5, 0, 2.5f});
    std::vector<rt::LineRenderer*> pieces = w.Pieces();
    w.engine.Destroy(pieces[0]->gameObject());
    w.Step(33);
    w.engine.Destroy(pieces[1]->gameObject());
    w.Step(30);
    w.engine.Destroy(*c.root);
    w.engine.Destroy(c.renderer->gameObject());
    w.Step(60);
    EXPECT_TRUE(w.Pieces().empty());
}

/// The first level, its player out of its area.
struct Level {
    rt::Engine engine{7};
    rt::Joystick* stick = nullptr;

    Level() {
        engine.Get<rt::ContentStore>().SetRoot(testkit::ContentDir());
        engine.Get<rt::PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
        rt::Content::UseForScenes(engine);
        rt::GameObject& input = engine.CreateObject("ScriptStick");
        stick = &input.AddComponent<rt::Joystick>();
        engine.DontDestroyOnLoad(input);
        engine.LoadSceneNow(1);
    }
    void Run(float seconds, rt::Vec2 input = {}) {
        stick->SetInput(input);
        testkit::Seconds(engine, seconds);
    }
    Orvo::CharacterLineHandler* Player() const {
        for (auto* line : engine.FindObjectsOfType<Orvo::CharacterLineHandler>())
            if (line->gameObject().name() == "Player") return line;
        return nullptr;
    }
};

TEST(LineCutAnimation, LevelReloadDuringTheRecoilAndFadeIsClean) {
    for (float reloadAfter : {0.2f, 0.8f}) {
        Level level;
        Orvo::CharacterLineHandler* player = level.Player();
        ASSERT_NE(player, nullptr);
        auto* stateHandler = Orvo::Core::StateHandler::Instance();
        ASSERT_NE(stateHandler, nullptr);
        level.Run(1.0f);
        stateHandler->NextState();
        level.Run(1.2f, {0, 1});
        ASSERT_FALSE(player->areaChecker->isInside());
        rt::LineRenderer* rope = player->rope.Get();
        player->lineCollision->BreakRope(player->transform().position());
        auto* cut = rope->GetComponent<Orvo::LineCut>();
        ASSERT_TRUE(cut && cut->isCut);
        EXPECT_EQ(level.engine.Get<rt::Services>().haptics().Count(), 1);
        auto* animation = rope->GetComponent<Orvo::LineCutAnimation>();
        ASSERT_TRUE(animation->canAnimate);
        EXPECT_GT(animation->backwardLine.points.size(), 1u);
        EXPECT_FALSE(rope->enabled());
        level.Run(reloadAfter);
        level.engine.LoadScene(1);
        level.Run(2.0f);
        ASSERT_NE(level.Player(), nullptr);
        EXPECT_FALSE(level.Player()->rope->GetComponent<Orvo::LineCut>()->isCut);
    }
}

} // namespace

// Running into ropes: cutting another character's rope, one's own, and the end box where it does not count.

#include <gtest/gtest.h>

#include "RopeWorld.h"
#include "game/rope/ILineCutter.h"

namespace {

using rope_test::CharacterOptions;
using rope_test::RopeCharacter;
using rope_test::RopeWorld;
using rt::Vec3;

/// Stands in for the rope's splitter: records where it was asked to cut.
class RecordingCutter : public rt::Component, public Orvo::Entity::Line::ILineCutter {
public:
    std::vector<Vec3> cuts;
    void CutLine(Vec3 cutPoint) override { cuts.push_back(cutPoint); }
};

struct CutWatch {
    int cuts = 0;
    Vec3 ownerAt;
};

CharacterOptions WithCutter(CharacterOptions o) {
    o.decorateRope = [](rt::GameObject& rope) { rope.AddComponent<RecordingCutter>(); };
    return o;
}

TEST(RopeCut, RunningIntoAnotherRopeCutsItOnce) {
    RopeWorld w;
    RopeCharacter b = w.MakeCharacter({0, 0, 0}, WithCutter(rope_test::Options(false, false, "B")));
    RopeCharacter a = w.MakeCharacter({-3, 0, 2.5f}, rope_test::Options(true, false, "A"));
    CutWatch watch;
    b.collision->OnCut.Subscribe(nullptr, [&] {
        ++watch.cuts;
        watch.ownerAt = a.position();
    });
    std::vector<Orvo::LineCollision*> cutByA;
    a.collision->OnRopeCut.Subscribe(nullptr, [&](Orvo::LineCollision& r, Vec3) { cutByA.push_back(&r); });
    w.Step();
    b.line->ShowLine();
    w.WalkTo(b, {0, 0, 5});
    ASSERT_TRUE(b.bodyCollider->enabled()); // solid a quarter second after it was shown
    w.WalkTo(a, {3, 0, 2.5f});
    w.Step(30);

    EXPECT_EQ(watch.cuts, 1);
    EXPECT_TRUE(b.body->isCut);
    auto* cutter = b.renderer->GetComponent<RecordingCutter>();
    ASSERT_EQ(cutter->cuts.size(), 1u);
    // Two thirds of a unit in front of the cutting character, which walks along +x.
    EXPECT_EQ(cutter->cuts[0], watch.ownerAt + Vec3(1 / 1.5f, 0, 0));
    EXPECT_TRUE(a.animator->GetBool("Cut"));
    EXPECT_TRUE(b.animator->GetBool("Fall"));
    EXPECT_FALSE(a.animator->GetBool("Fall"));
    // The cut rope is no longer solid and its owner senses nothing more.
    EXPECT_FALSE(b.bodyCollider->enabled());
    EXPECT_FALSE(b.detection->gameObject().activeSelf());
    EXPECT_FALSE(a.body->isCut);

    // A second cut of the same rope, as from a second character in the same frame, changes nothing.
    b.body->BreakRope({0, 0, 1});
    EXPECT_EQ(watch.cuts, 1);
    EXPECT_EQ(cutter->cuts.size(), 1u);
    // The cutter tells whose rope it cut, once.
    ASSERT_EQ(cutByA.size(), 1u);
    EXPECT_EQ(cutByA[0], b.body);
}

TEST(RopeCut, RopeCutBeforeItTurnsSolidStaysPassable) {
    RopeWorld w;
    RopeCharacter b = w.MakeCharacter({0, 0, 0}, rope_test::Options(false, false, "B"));
    w.Step();
    b.line->ShowLine();
    w.WalkTo(b, {0, 0, 1});
    b.body->BreakRope({0, 0, 0.5f});
    w.Step(30);
    EXPECT_FALSE(b.bodyCollider->enabled());
}

// A stands touching B's rope, which runs along z = 2.3; its sensor is at z = 2.3 and faces +z. Only a post
// that the sensor's sweep (radius 1, 0.25 ahead) meets on its way saves the rope; a post the sphere already
// overlaps at its start is no hit of the sweep, so a rope passing close by a post can still be cut.
TEST(RopeCut, OnlyAPostMetByTheSweepAheadSavesTheRope) {
    struct Case {
        float postAhead; ///< post centre ahead of the sensor; 0: no post
        bool cut;
    };
    // Post radius 0.3: met by the sweep at 1.4; overlapped at the start at 0.9 and at 0.5 (half a unit from
    // the rope).
    for (Case c : {Case{1.4f, false}, Case{0.9f, true}, Case{0.5f, true}, Case{0.0f, true}}) {
        RopeWorld w;
        if (c.postAhead > 0) w.RopePost({0, 0, 2.3f + c.postAhead});
        RopeCharacter b = w.MakeCharacter({3, 0, 2.3f}, rope_test::Options(false, false, "B"));
        RopeCharacter a = w.MakeCharacter({0, 0, -5}, rope_test::Options(true, false, "A"));
        int cuts = 0;
        b.collision->OnCut.Subscribe(nullptr, [&] { ++cuts; });
        w.Step();
        b.line->ShowLine();
        b.line->ropePoints.clear();
        for (Vec3 p : {Vec3{-3, 0, 2.3f}, Vec3{3, 0, 2.3f}})
            b.line->ropePoints.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
        w.Step(20);
        a.root->transform().SetPosition({0, 0, 2});
        w.Step(30);
        EXPECT_EQ(cuts, c.cut ? 1 : 0) << c.postAhead;
    }
}

// A touches B's rope for one physics step only: the sensor turns solid but meets nothing any more.
TEST(RopeCut, TriggerContactWithoutASolidContactStillCutsAnotherRope) {
    RopeWorld w;
    RopeCharacter b = w.MakeCharacter({3, 0, 2.3f}, rope_test::Options(false, false, "B"));
    RopeCharacter a = w.MakeCharacter({0, 0, -5}, rope_test::Options(true, false, "A"));
    int cuts = 0;
    b.collision->OnCut.Subscribe(nullptr, [&] { ++cuts; });
    w.Step();
    b.line->ShowLine();
    b.line->ropePoints.clear();
    for (Vec3 p : {Vec3{-3, 0, 2.3f}, Vec3{3, 0, 2.3f}})
        b.line->ropePoints.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
    w.Frames(20, 0.02f);
    a.root->transform().SetPosition({0, 0, 2});
    w.Frames(1, 0.02f); // one physics step: the trigger contact
    ASSERT_FALSE(a.detection->collider->isTrigger());
    a.root->transform().SetPosition({0, 0, -5});
    w.Frames(3, 0.02f);
    EXPECT_EQ(cuts, 0); // not yet: the solid sensor waits 0.1 s for a contact with a point
    w.Frames(5, 0.02f);
    EXPECT_EQ(cuts, 1);
    EXPECT_TRUE(a.detection->collider->isTrigger());
}

// The character's rope runs from (0, 0, 0) to (4, 0, 4), back to (−4, 0, 2) and on to the character, which
// then walks east across the first stretch, its last stretch trailing behind it; or walks away south.
TEST(RopeCut, OwnRopeCountsOnlyForThePlayerAwayFromItsEndOutsideItsArea) {
    struct Case {
        const char* name;
        bool player;
        bool crossesOwnRope;
        bool standsOnOwnArea;
        bool cut;
    };
    for (const Case& k : {Case{"player crossing", true, true, false, true},
                          Case{"opponent crossing", false, true, false, false},
                          Case{"player inside its area", true, true, true, false},
                          Case{"player near its end", true, false, false, false},
                          Case{"player running straight on", true, false, false, false}}) {
        RopeWorld w;
        RopeCharacter c = w.MakeCharacter({-3, 0, 2}, rope_test::Options(k.player, k.standsOnOwnArea, "C"));
        if (k.standsOnOwnArea) w.AreaPiece({0, -0.15f, 0}, 30, c.creator);
        int cuts = 0;
        c.collision->OnCut.Subscribe(nullptr, [&] { ++cuts; });
        w.Step(40);
        c.line->ShowLine();
        c.line->ropePoints.clear();
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, 0, 4}, Vec3{-4, 0, 2}, Vec3{-3, 0, 2}})
            c.line->ropePoints.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
        w.Step(20);
        if (k.standsOnOwnArea) {
            ASSERT_TRUE(c.checker->isInside());
            // Shown by hand while standing inside: make it solid as a rope outside would be.
            for (rt::Collider* col : c.renderer->GetComponentsInChildren<rt::Collider>(true))
                col->SetEnabled(true);
        }
        ASSERT_TRUE(c.bodyCollider->enabled());
        if (std::string(k.name) == "player running straight on") {
            // The last stretch straight behind the character, the end box square to the axes.
            c.line->ropePoints.clear();
            for (Vec3 p : {Vec3{-9, 0, 2}, Vec3{-4, 0, 2}, Vec3{-3, 0, 2}})
                c.line->ropePoints.push_back(std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr));
            w.Step(20);
            w.WalkTo(c, {6, 0, 2});
        } else {
            w.WalkTo(c, k.crossesOwnRope ? Vec3{3, 0, 2} : Vec3{-3, 0, -3});
        }
        w.Step(20);
        EXPECT_EQ(cuts, k.cut ? 1 : 0) << k.name;
        EXPECT_EQ(c.body->isCut, k.cut) << k.name;
    }
}

} // namespace

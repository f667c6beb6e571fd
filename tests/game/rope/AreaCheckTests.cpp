// The own-area check, the colour holders and the rope's visibility.

#include <gtest/gtest.h>

#include "RopeWorld.h"
#include "common/GameParts.h"

namespace {

using rope_test::RopeCharacter;
using rope_test::RopeWorld;
using rt::Vec3;

struct AreaEvents {
    std::vector<std::string> log; ///< "in(x)", "in(x)!" (coming back), "out"
    Vec3 lastPoint;
};

void Watch(RopeCharacter& c, AreaEvents& e) {
    c.checker->OnInsideArea.Subscribe(nullptr, [&e](Vec3 p, bool willCreate) {
        e.log.push_back(willCreate ? "in!" : "in");
        e.lastPoint = p;
    });
    c.checker->OnOutsideArea.Subscribe(nullptr, [&e] { e.log.push_back("out"); });
}

// Own area over x in −2..2, another character's over 2..6, bare ground beyond, seen from feet at y = 0.
struct AreaField {
    RopeWorld w;
    RopeCharacter c = w.MakeCharacter({0, 0, 0}, rope_test::Options(true, true));
    Orvo::CharacterAreaCreator& other =
        w.engine.CreateObject("Other").AddComponent<Orvo::CharacterAreaCreator>();
    AreaEvents events;
    AreaField() {
        w.AreaPiece({0, -0.15f, 0}, 2, c.creator);
        w.AreaPiece({4, -0.15f, 0}, 2, &other);
        Watch(c, events);
    }
    void Go(Vec3 to) {
        w.WalkTo(c, to, 0.1f);
        w.Step(3);
    }
};

TEST(AreaCheck, FirstReportIsInsideWithoutAreaThenNothingUntilTheStateChanges) {
    AreaField f;
    f.w.Step(5);
    EXPECT_TRUE(f.events.log.empty()); // 0.1 s after the first frame
    f.w.Step(40);
    ASSERT_EQ(f.events.log, (std::vector<std::string>{"in"}));
    EXPECT_EQ(f.events.lastPoint, Vec3(0, 0, 0));
    EXPECT_TRUE(f.c.checker->isInside());
    EXPECT_TRUE(f.c.checker->canCheck);
}

TEST(AreaCheck, OneEventPerChangeAndAnotherAreaCountsAsNeither) {
    AreaField f;
    f.w.Step(40);
    f.events.log.clear();

    f.Go({4, 0, 0}); // straight onto the other character's area
    EXPECT_TRUE(f.events.log.empty());
    EXPECT_TRUE(f.c.checker->isInside());
    f.Go({9, 0, 0}); // bare ground
    EXPECT_EQ(f.events.log, (std::vector<std::string>{"out"}));
    f.Go({4, 0, 0}); // the other area again: still outside, nothing raised
    f.Go({1, 0, 0}); // own area
    EXPECT_EQ(f.events.log, (std::vector<std::string>{"out", "in!"}));
    EXPECT_NEAR(f.events.lastPoint.y, -0.15f, 1e-4f);
    EXPECT_LT(f.events.lastPoint.x, 2.0f);
    f.Go({-5, 0, 0});
    f.Go({0, 0, 0});
    EXPECT_EQ(f.events.log, (std::vector<std::string>{"out", "in!", "out", "in!"}));

    // More than 2 units above its own area the character counts as outside.
    f.c.root->transform().SetPosition({0, 2.5f, 0});
    f.w.Step(3);
    EXPECT_EQ(f.events.log.back(), "out");
    EXPECT_FALSE(f.c.checker->isInside());
}

TEST(AreaCheck, RopeIsShownOnLeavingHiddenOnComingBackAndSolidOnlyWhenStillOut) {
    AreaField f;
    f.w.Step(40);
    rt::LineRenderer& rope = *f.c.renderer;
    ASSERT_TRUE(rope.hasOwnMaterial());
    EXPECT_EQ(rope.material()->color.a, 0.0f); // the first report hid it
    EXPECT_FALSE(rope.useWorldSpace);

    f.Go({9, 0, 0});
    EXPECT_EQ(rope.material()->color.a, 1.0f);
    EXPECT_TRUE(rope.useWorldSpace);
    EXPECT_TRUE(f.c.bodyCollider->enabled());
    EXPECT_TRUE(f.c.animator->GetBool("IsInside") == false);
    f.Go({0, 0, 0});
    EXPECT_EQ(rope.material()->color.a, 0.0f);
    EXPECT_FALSE(f.c.bodyCollider->enabled());
    EXPECT_TRUE(f.c.animator->GetBool("IsInside"));

    // Out and back in within a quarter second: the rope stays passable.
    f.c.root->transform().SetPosition({-2.3f, 0, 0});
    f.w.Step(2);
    f.c.root->transform().SetPosition({-1.5f, 0, 0});
    f.w.Step(30);
    EXPECT_EQ(f.events.log.back(), "in!");
    EXPECT_FALSE(f.c.bodyCollider->enabled());
}

TEST(RopeColour, RopeTakesTheCharacterColourAndVisibilityKeepsItsHue) {
    RopeWorld w;
    RopeCharacter c = w.MakeCharacter({0, 0, 0});
    auto atlas = testkit::MakeAtlas("berry", {0.8f, 0.1f, 0.4f, 0.5f});
    const rt::MaterialPtr shared = c.renderer->sharedMaterial();
    auto* colors = c.root->GetComponent<Orvo::Entity::Character::States::CharacterColorHandler>();
    colors->OnAtlasChoosed.Raise(atlas);
    EXPECT_EQ(c.wrapper->atlasHolderSo(), atlas);
    auto* handler = c.renderer->GetComponent<Orvo::Entity::Line::LineColorHandler>();
    EXPECT_EQ(c.renderer->material()->color, rt::Rgba(0.8f, 0.1f, 0.4f, 0.5f));
    handler->ToggleVisibility(false);
    handler->ToggleVisibility(true);
    EXPECT_EQ(c.renderer->material()->color, rt::Rgba(0.8f, 0.1f, 0.4f, 1.0f));
    // The shared rope material is untouched.
    EXPECT_EQ(shared->color, rt::Rgba::White());
}

} // namespace

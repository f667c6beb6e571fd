// The scissors a character carries: size by the area reports, pose by the movement state, the character's
// colour on the model's renderers however deep they sit.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "common/GameParts.h"
#include "common/TestWorld.h"
#include "game/characters/EnemyMovement.h"
#include "game/cutting/ScissorPositionHandler.h"
#include "game/presentation/AtlasHolderSO.h"
#include "game/presentation/CharacterColorHandler.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/EnemyCollisionHandler.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Orvo::Actions::Movement::MovementState;
using Orvo::Entity::TransformProperties;
using rt::Vec3;

struct Carrier {
    testkit::TestWorld w;
    Orvo::Actions::Movement::EnemyMovement* movement = nullptr;
    Orvo::CharacterAreaChecker* checker = nullptr;
    Orvo::CharacterCollisionHandler* collision = nullptr;
    Orvo::Entity::Character::States::CharacterColorHandler* colors = nullptr;
    Orvo::ScissorPositionHandler* scissors = nullptr;
    rt::Transform* holder = nullptr;
    rt::MeshRenderer* deepRenderer = nullptr;

    explicit Carrier(std::vector<TransformProperties> poses) {
        w.engine.BeginBuild();
        rt::CharacterController& c = w.Character({0, 0, 0});
        rt::GameObject& root = c.gameObject();
        movement = &root.AddComponent<Orvo::Actions::Movement::EnemyMovement>();
        checker = &root.AddComponent<Orvo::CharacterAreaChecker>();
        collision = &root.AddComponent<Orvo::EnemyCollisionHandler>();
        colors = &root.AddComponent<Orvo::Entity::Character::States::CharacterColorHandler>();
        rt::GameObject& s = w.engine.CreateObject("Scissors", &root.transform());
        scissors = &s.AddComponent<Orvo::ScissorPositionHandler>();
        scissors->transformProperties = std::move(poses);
        holder = &w.engine.CreateObject("Holder", &s.transform()).transform();
        // Where a loaded model puts its renderers: below the model holder, below the model's own root.
        rt::Transform& model = w.engine.CreateObject("Model", holder).transform();
        rt::Transform& mesh =
            w.engine.CreateObject("Blades", &w.engine.CreateObject("scissors", &model).transform())
                .transform();
        deepRenderer = &mesh.gameObject().AddComponent<rt::MeshRenderer>();
        w.engine.EndBuild();
    }
    void Seconds(float s) { testkit::Seconds(w.engine, s); }
};

TransformProperties Pose(MovementState s, Vec3 pos, Vec3 euler) {
    TransformProperties p;
    p.movementState = s;
    p.localPosition = pos;
    p.localEulerAngles = euler;
    return p;
}

TEST(Scissors, GrowOutsideShrinkInsideOverAQuarterSecond) {
    Carrier c({});
    // On their own, with no area under the character: the first inside report (0.1 s after the first
    // frame) shrinks them, the first check (0.5 s after creation) finds the character outside.
    c.Seconds(0.4f);
    EXPECT_EQ(c.holder->localScale(), Vec3(0, 0, 0));
    c.Seconds(0.4f);
    EXPECT_EQ(c.holder->localScale(), Vec3(1, 1, 1));
    // Coming back in, with or without new area, shrinks them; leaving grows them.
    for (bool newArea : {false, true}) {
        c.checker->OnInsideArea.Raise({0, 0, 0}, newArea);
        c.Seconds(0.1f);
        EXPECT_GT(c.holder->localScale().x, 0.01f);
        EXPECT_LT(c.holder->localScale().x, 0.99f);
        c.Seconds(0.17f);
        EXPECT_EQ(c.holder->localScale(), Vec3(0, 0, 0));
        c.checker->OnOutsideArea.Raise();
        c.Seconds(0.27f);
        EXPECT_EQ(c.holder->localScale(), Vec3(1, 1, 1));
    }
    // A report while a change is under way takes over at once.
    c.checker->OnInsideArea.Raise({0, 0, 0}, false);
    c.Seconds(0.1f);
    c.checker->OnOutsideArea.Raise();
    c.Seconds(0.27f);
    EXPECT_EQ(c.holder->localScale(), Vec3(1, 1, 1));
}

TEST(Scissors, GoWithTheirCharacterWhenItIsCut) {
    Carrier c({});
    c.Seconds(0.8f);
    ASSERT_EQ(c.holder->localScale(), Vec3(1, 1, 1)) << "out of the area when the rope is cut";
    c.collision->OnCut.Raise();
    c.Seconds(0.5f);
    EXPECT_GT(c.holder->localScale().x, 0.01f) << "shrinking while the character fades";
    EXPECT_LT(c.holder->localScale().x, 0.99f);
    c.checker->OnOutsideArea.Raise();
    c.Seconds(0.55f);
    EXPECT_EQ(c.holder->localScale(), Vec3(0, 0, 0)) << "no area report brings them back";
    EXPECT_FALSE(c.scissors->gameObject().activeSelf());
}

TEST(Scissors, PoseFollowsTheMovementStateFirstEntryWins) {
    Carrier c({Pose(MovementState::Idle, {0.5f, 0.4f, 0.2f}, {0, 0, 0}),
               Pose(MovementState::Moving, {0.4f, 0.8f, 0.7f}, {-20, 0, 0}),
               Pose(MovementState::Moving, {9, 9, 9}, {0, 90, 0})});
    c.w.Frames(1);
    c.movement->OnMovementStateChanged.Raise(MovementState::Moving);
    EXPECT_EQ(c.holder->localPosition(), Vec3(0.4f, 0.8f, 0.7f)); // at once, no tween
    EXPECT_EQ(c.holder->localRotation(), rt::Quat::Euler(-20, 0, 0));
    c.movement->OnMovementStateChanged.Raise(MovementState::Idle);
    EXPECT_EQ(c.holder->localPosition(), Vec3(0.5f, 0.4f, 0.2f));
    EXPECT_EQ(c.holder->localRotation(), rt::Quat::Euler(0, 0, 0));
}

TEST(Scissors, TakeTheCharacterColourOnTheModelsRenderers) {
    Carrier c({});
    c.w.Frames(1);
    auto atlas = testkit::MakeAtlas("red");
    c.colors->atlas = atlas;
    c.Seconds(0.4f);
    EXPECT_NE(c.deepRenderer->sharedMaterial(), atlas->atlasMaterial);
    c.Seconds(0.15f);
    EXPECT_EQ(c.deepRenderer->sharedMaterial(), atlas->atlasMaterial);
}

} // namespace

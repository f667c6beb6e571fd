// The opponents' decisions on a small field: where a search centres its circle, how the walk steers past a
// post, how the circle runs and widens, how arriving back on the own area ends it, and the opponents switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/GameParts.h"
#include "common/TestWorld.h"
#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/EnemyMovement.h"
#include "game/core/Delayer.h"
#include "game/core/Layers.h"
#include "game/core/SaveSystem.h"
#include "game/core/StateHandler.h"
#include "game/geometry/ExtensionMethods.h"
#include "game/geometry/PolygonInsideChecker.h"
#include "game/opponents/AIConfigurations.h"
#include "game/opponents/CircleAround.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/opponents/GoToArea.h"
#include "game/opponents/HomewardPoint.h"
#include "game/opponents/SearchWrapperArea.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/PostFixtures.h"
#include "game/posts/WrappersManager.h"
#include "game/rope/CharacterAreaChecker.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/Layers.h"

using namespace Orvo;
using namespace Orvo::Entity::Character::States;
using Actions::Movement::EnemyMovement;
using Entity::Managers::WrappersManager;

namespace {

/// A 5×5 field of posts 4 apart around the origin and one opponent standing between the four posts at
/// (−8..−4, −8..−4), built as the opponent template builds it (movement, area check, area, decisions).
struct OpponentField {
    testkit::TestWorld w;
    Core::StateHandler* states = nullptr;
    WrappersManager* manager = nullptr;
    std::vector<RopeWrapperBase*> posts;
    rt::GameObject* opponent = nullptr;
    EnemyMovement* movement = nullptr;
    CharacterAreaChecker* checker = nullptr;
    CharacterAreaCreator* creator = nullptr;
    EnemyDecisionHandler* decisions = nullptr;

    OpponentField() {
        w.Ground();
        rt::GameObject& managers = w.engine.CreateObject("Managers");
        states = &managers.AddComponent<Core::StateHandler>();
        managers.AddComponent<Delayer>();
        manager = &managers.AddComponent<WrappersManager>();
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j)
                posts.push_back(&MakePost({i * 4.0f, 0, j * 4.0f}));
        w.engine.BeginBuild();
        rt::CharacterController& body =
            w.Character({-6, testkit::TestWorld::kGroundTop, -6}, 0.5f, 2.0f, "Opponent");
        opponent = &body.gameObject();
        movement = &opponent->AddComponent<EnemyMovement>();
        movement->maxSpeed = 6;
        movement->speedMultiplier = 1;
        movement->transformInterpolater.vectorLerpCoefficient = 1;
        movement->transformInterpolater.quaternionLerpCoefficient = 1;
        checker = &opponent->AddComponent<CharacterAreaChecker>();
        creator = &opponent->AddComponent<CharacterAreaCreator>();
        decisions = &opponent->AddComponent<EnemyDecisionHandler>();
        w.engine.EndBuild();
    }
    /// A post with its collider on layer "wrapper", as casts see it.
    RopeWrapperBase& MakePost(rt::Vec3 pos) {
        w.engine.BeginBuild();
        rt::CapsuleCollider& c = w.Post(pos);
        auto& post = c.gameObject().AddComponent<DefaultRopeWrapper>();
        w.engine.EndBuild();
        return post;
    }
    void BuildArea() {
        manager->OnWrappersGenerated(std::make_shared<Entity::Managers::ManualWrapperOrder>());
        creator->SetAtlas(testkit::MakeAtlas("red"));
    }
    void Gameplay() { states->SetState(Core::State::Gameplay); }
    IState* Current() const { return decisions->stateMachine->CurrentState(); }
    const std::vector<rt::Vec3>& Vertices() const {
        return creator->areaMesh->GetComponent<rt::MeshFilter>()->sharedMesh->vertices;
    }
    /// Faces the opponent along `dir` (x–z).
    void Face(rt::Vec3 dir) { opponent->transform().SetRotation(rt::Quat::LookRotation(dir)); }
    void Frame() { w.Frames(1); }
};

float XZDistance(rt::Vec3 a, rt::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

TEST(OpponentSearch, CentresMostCirclesOnTheVertexNearestTheNearestFreePostAndTheRestOnAVertex) {
    OpponentField f;
    f.BuildArea();
    SearchWrapperArea search(*f.decisions, f.creator);
    RopeWrapperBase* free = f.manager->GetClosestFreeWrapper(f.opponent->transform().position());
    ASSERT_NE(free, nullptr);
    ASSERT_FALSE(free->isInsideArea());
    rt::Vec3 nearest = f.creator->GetClosestVertex(free->Position());
    const auto& vertices = f.Vertices();
    int onNearest = 0;
    const int draws = 600;
    for (int i = 0; i < draws; ++i) {
        search.SelectTarget();
        ASSERT_TRUE(f.decisions->circleAreaData);
        EXPECT_EQ(f.decisions->circleAreaData->radius, 10.0f);
        rt::Vec3 c = f.decisions->circleAreaData->origin;
        EXPECT_NE(std::find(vertices.begin(), vertices.end(), c), vertices.end()) << "a vertex of the area";
        onNearest += c == nearest;
    }
    // 60 % by choice, plus the random vertex landing on the same one now and then.
    EXPECT_GT(onNearest, draws * 0.55);
    EXPECT_LT(onNearest, draws * 0.72);

    // Without any free post every circle is centred on a vertex of the area.
    for (RopeWrapperBase* p : f.posts)
        p->SetIsInsideArea(true);
    for (int i = 0; i < 50; ++i) {
        search.SelectTarget();
        rt::Vec3 c = f.decisions->circleAreaData->origin;
        EXPECT_NE(std::find(vertices.begin(), vertices.end(), c), vertices.end());
    }
}

TEST(OpponentSearch, APlayStartedBeforeTheAreaExistsWaitsForItInsteadOfCirclingTheOrigin) {
    OpponentField f;
    f.Gameplay();
    ASSERT_TRUE(f.decisions->stateMachine);
    EXPECT_EQ(f.Current(), f.decisions->searchState.get());
    f.Frame();
    EXPECT_FALSE(f.decisions->circleAreaData) << "no area, no circle";
    f.BuildArea();
    f.Frame(); // the search finds its circle
    f.Frame(); // and the walk starts
    ASSERT_TRUE(f.decisions->circleAreaData);
    EXPECT_EQ(f.Current(), f.decisions->goToAreaState.get());
    rt::Vec3 c = f.decisions->circleAreaData->origin;
    EXPECT_LE(XZDistance(c, {-6, 0, -6}), 2.9f) << "on the area's border, not at the origin";
    EXPECT_EQ(f.movement->targetPos.x, c.x);
    EXPECT_EQ(f.movement->targetPos.z, c.z);
}

TEST(OpponentWalk, AimsAtTheCentreSidestepsAPostAheadAndKeepsItsTargetForAnyOtherObstacle) {
    OpponentField f;
    f.BuildArea();
    rt::Vec3 origin{10, 0, -4};
    f.decisions->circleAreaData.emplace(origin, 10.0f);
    f.opponent->transform().SetPosition({-5, testkit::TestWorld::kGroundTop, 2});
    GoToArea walk(*f.decisions, f.movement);
    walk.OnEnter();
    EXPECT_EQ(f.movement->targetPos, rt::Vec3(10, testkit::TestWorld::kGroundTop, -4));

    // The post at (−4, 0, 0) lies 0.7 ahead of its surface when facing −z from (−4, 0, 1.0).
    f.opponent->transform().SetPosition({-4, testkit::TestWorld::kGroundTop, 1.0f});
    f.Face({0, 0, -1});
    f.Frame(); // physics sees the move
    walk.Tick();
    rt::Vec3 expected = origin + rt::Vec3{-1, 0, 0} + rt::Vec3{0, 0, -1}; // right of −z is −x
    EXPECT_NEAR(f.movement->targetPos.x, expected.x, 1e-4f);
    EXPECT_NEAR(f.movement->targetPos.z, expected.z, 1e-4f);

    // A box on the post layer that is no post: the target stays.
    f.opponent->transform().SetPosition({-10, testkit::TestWorld::kGroundTop, 1.0f});
    f.Face({1, 0, 0});
    f.w.Box({-9.2f, 0, 1.0f}, {0.5f, 3, 0.5f}, {}, rt::LayerMask::NameToLayer("wrapper"));
    f.Frame();
    walk.Tick();
    EXPECT_NEAR(f.movement->targetPos.x, expected.x, 1e-4f);

    // Nothing ahead: back to the centre.
    f.Face({-1, 0, 0});
    f.Frame();
    walk.Tick();
    EXPECT_EQ(f.movement->targetPos.x, 10.0f);
    EXPECT_EQ(f.movement->targetPos.z, -4.0f);
}

TEST(OpponentCircle, StartsEastOfTheCentreTurnsBothWaysAndWidensOncePerStay) {
    OpponentField f;
    f.BuildArea();
    rt::Vec3 origin{20, 0, 20}; // far from every post
    f.decisions->circleAreaData.emplace(origin, 10.0f);
    f.opponent->transform().SetPosition({30, testkit::TestWorld::kGroundTop, 30});
    CircleAround circle(*f.decisions, f.movement);
    for (int sense = 0; sense < 2; ++sense) {
        circle.OnEnter();
        circle.leftRight = sense == 0 ? 1.0f : 2.0f;
        circle.Tick();
        rt::Vec3 t = f.movement->targetPos;
        EXPECT_NEAR(t.x, 30.0f, 0.01f) << "east of the centre";
        // Clockwise seen from above runs from +x towards −z; counter-clockwise towards +z.
        EXPECT_NEAR(t.z, sense == 0 ? 20 - 0.29f : 20 + 0.29f, 0.01f);
        circle.OnExit();
        EXPECT_EQ(circle.Radian(), 0.0f);
    }

    // A post straight ahead, twice in one stay: 13, not 16.
    circle.OnEnter();
    f.opponent->transform().SetPosition({-4, testkit::TestWorld::kGroundTop, 2.0f});
    f.Face({0, 0, -1});
    f.Frame();
    circle.Tick();
    EXPECT_EQ(circle.FinalRadius(), 13.0f);
    circle.Tick();
    EXPECT_EQ(circle.FinalRadius(), 13.0f);
    circle.OnExit();
    circle.OnEnter();
    EXPECT_EQ(circle.FinalRadius(), 10.0f) << "a new stay starts from the circle's own radius";

    // The target runs round the circle for as long as the stay lasts, a full turn in 2π / 1.75 s.
    f.opponent->transform().SetPosition({30, testkit::TestWorld::kGroundTop, 30});
    f.Frame();
    for (int tick = 0; tick < 1000; ++tick) {
        circle.Tick();
        ASSERT_NEAR(XZDistance(f.movement->targetPos, origin), 10.0f, 1e-3f) << tick;
    }
    EXPECT_NEAR(std::abs(circle.Radian()), 1000 * 1.75f / 60, 1e-2f);
}

TEST(OpponentCycle, WalkingEndsNearTheCentreWhateverTheHeightAndArrivingHomeEndsOnlyTheCircle) {
    OpponentField f;
    f.BuildArea();
    f.Gameplay();
    f.Frame();
    ASSERT_EQ(f.Current(), f.decisions->goToAreaState.get());
    f.movement->Activated = false; // the test places the opponent itself

    rt::Vec3 c = f.decisions->circleAreaData->origin;
    f.checker->OnInsideArea.Raise(c, true);
    EXPECT_EQ(f.Current(), f.decisions->goToAreaState.get()) << "arriving home while walking changes nothing";

    f.opponent->transform().SetPosition({c.x + 1.49f, c.y + 3, c.z});
    f.Frame();
    ASSERT_EQ(f.Current(), f.decisions->circleAroundState.get()) << "height does not count";
    f.Frame();
    EXPECT_NE(f.decisions->circleAroundState->Radian(), 0.0f);

    f.decisions->circleAreaData.reset(); // a search sets a new circle on entry
    f.checker->OnInsideArea.Raise(c, true);
    EXPECT_EQ(f.Current(), f.decisions->searchState.get()) << "at once, inside the event";
    EXPECT_EQ(f.decisions->circleAroundState->Radian(), 0.0f) << "the circle's exit ran";
    EXPECT_TRUE(f.decisions->circleAreaData) << "the search's entry ran";
}

TEST(OpponentSwitch, StoredOneRemovesEveryOpponentAtLevelLoadAndAnythingElseKeepsThem) {
    for (int stored : {0, 1}) {
        OpponentField f;
        rt::GameObject& player = f.w.Character({4, testkit::TestWorld::kGroundTop, 4}).gameObject();
        Save::SaveSystem::SetAIToggle(stored);
        f.w.engine.CreateObject("Level").AddComponent<AIConfigurations>();
        f.Frame();
        EXPECT_EQ(f.w.engine.FindObjectsOfType<EnemyDecisionHandler>().empty(), stored == 1) << stored;
        EXPECT_TRUE(player.IsAlive());
        Save::SaveSystem::SetAIToggle(0);
        // A level started afterwards builds no machine for a removed opponent and survives the notification.
        f.Gameplay();
        f.Frame();
    }
}

TEST(OpponentCycle, ALevelTornDownMidDecisionLeavesNoDanglingTarget) {
    OpponentField f;
    f.BuildArea();
    f.Gameplay();
    f.Frame();
    f.decisions->stateMachine->SetState(f.decisions->circleAroundState.get());
    // The collaborators go first, as a scene load may take them in any order, then the opponent itself in
    // the middle of its own area event.
    f.w.engine.Destroy(*f.creator);
    f.w.engine.Destroy(f.manager->gameObject());
    f.Frame();
    f.decisions->stateMachine->SetState(f.decisions->searchState.get());
    f.decisions->stateMachine->SetState(f.decisions->goToAreaState.get());
    f.Frame();
    rt::GameObject* opponent = f.opponent;
    f.checker->OnInsideArea.Subscribe(nullptr, [&](rt::Vec3, bool) { f.w.engine.Destroy(*opponent); });
    f.decisions->stateMachine->SetState(f.decisions->circleAroundState.get());
    f.checker->OnInsideArea.Raise({}, true);
    f.Frame();
    f.Frame();
    EXPECT_TRUE(f.w.engine.FindObjectsOfType<EnemyDecisionHandler>().empty());
}

// A stay that has lasted longer than `longStay` ends by walking onto the own area: the target becomes a
// point just inside the area, next to its outline point nearest to the opponent, and stays there.
TEST(OpponentCircle, ALongStayWalksOntoTheOwnArea) {
    OpponentField f;
    f.BuildArea();
    f.Gameplay(); // the movement runs, so the stay's time counts
    f.decisions->circleAreaData.emplace(rt::Vec3{20, 0, 20}, 10.0f);
    CircleAround circle(*f.decisions, f.movement);
    circle.OnEnter();
    const int longStayFrames = int(f.decisions->longStay * 60);
    for (int i = 0; i < longStayFrames - 1; ++i) {
        f.Frame();
        circle.Tick();
    }
    EXPECT_NEAR(XZDistance(f.movement->targetPos, {20, 0, 20}), circle.FinalRadius(), 1e-3f)
        << "still circling";
    f.Frame();
    circle.Tick();
    f.Frame();
    circle.Tick();
    const rt::Vec3 home = f.movement->targetPos;
    std::vector<rt::Vec2> outline = ExtensionMethods::GetPositionsWithoutY(f.Vertices());
    EXPECT_TRUE(PolygonInsideChecker::PointInPolygon(outline, home.x, home.z));
    f.Frame();
    circle.Tick();
    EXPECT_EQ(f.movement->targetPos, home);
    circle.OnExit();
    circle.OnEnter();
    circle.Tick();
    EXPECT_NEAR(XZDistance(f.movement->targetPos, {20, 0, 20}), 10.0f, 1e-3f) << "a new stay circles again";
}

// Another character's area lying over the part of the own area nearest to the opponent: the area checker's
// ray meets that area first, so standing there would never count as home. The long stay walks onto the part
// of the own area that no other area covers.
TEST(OpponentCircle, ALongStayWalksOntoAPartOfTheOwnAreaNoOtherAreaCovers) {
    OpponentField f;
    f.BuildArea();
    f.Gameplay();
    std::vector<rt::Vec2> outline = ExtensionMethods::GetPositionsWithoutY(f.Vertices());
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (rt::Vec2 v : outline)
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.y),
        maxZ = std::max(maxZ, v.y);
    const float cut = minX + 1.0f;
    // Everything but a strip one unit wide along the own area's -x side, between the opponent's feet and
    // the own area's mesh.
    const float feet = f.opponent->transform().position().y;
    const float mesh = f.Vertices()[0].y + f.creator->areaMesh->transform().position().y;
    rt::BoxCollider& other =
        f.w.Box({(cut + maxX + 4) / 2, (feet + mesh) / 2, (minZ + maxZ) / 2},
                {maxX + 4 - cut, (feet - mesh) / 4, maxZ - minZ + 8}, {}, Orvo::Utility::Layers::areaMesh);
    other.gameObject().AddComponent<AreaMesh>();
    f.decisions->circleAreaData.emplace(rt::Vec3{20, 0, 20}, 10.0f);
    CircleAround circle(*f.decisions, f.movement);
    circle.OnEnter();
    for (int i = 0; i < int(f.decisions->longStay * 60) + 2; ++i) {
        f.Frame();
        circle.Tick();
    }
    const rt::Vec3 home = f.movement->targetPos;
    EXPECT_TRUE(PolygonInsideChecker::PointInPolygon(outline, home.x, home.z));
    EXPECT_LT(home.x, cut) << "not under the other area";
}

TEST(HomewardPoint, LiesInsideAConcaveOutlineWhoseCentreIsOutside) {
    // A C open to +x: its bounding-box centre (2, 0, 0) lies in the notch, outside the area.
    std::vector<rt::Vec3> c{{0, 0, -4}, {0, 0, 4},  {4, 0, 4},  {4, 0, 2},
                            {1, 0, 2},  {1, 0, -2}, {4, 0, -2}, {4, 0, -4}};
    std::vector<rt::Vec2> flat = ExtensionMethods::GetPositionsWithoutY(c);
    ASSERT_FALSE(PolygonInsideChecker::PointInPolygon(flat, 2, 0));
    for (rt::Vec3 from : {rt::Vec3{3, 0.5f, 0}, rt::Vec3{8, 0.5f, 3}, rt::Vec3{-5, 0.5f, 0}}) {
        std::optional<rt::Vec3> p = HomewardPoint(c, from, 0.5f);
        ASSERT_TRUE(p);
        EXPECT_TRUE(PolygonInsideChecker::PointInPolygon(flat, p->x, p->z)) << from.x << "," << from.z;
        EXPECT_EQ(p->y, 0.5f);
        float nearest = 1e9f;
        for (rt::Vec3 v : c)
            nearest = std::min(nearest, XZDistance(v, from));
        EXPECT_LT(XZDistance(*p, from), nearest + 1.0f) << "next to the nearest part of the outline";
    }
    // Nothing to walk onto: too few points, or all on one line.
    EXPECT_FALSE(HomewardPoint(std::vector<rt::Vec3>{{0, 0, 0}, {1, 0, 0}}, {}));
    EXPECT_FALSE(HomewardPoint(std::vector<rt::Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {5, 0, 1}));
}

// The core loop on a real level, headless: the player leaves its area, runs a loop round a few posts and
// comes back; its area grows, the posts inside turn its colour, and its rope hides again.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/core/Layers.h"
#include "game/core/StateHandler.h"
#include "game/posts/WrappersManager.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LineCollision.h"
#include "game/rope/LineDetectionTrigger.h"
#include "platform/assets/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Layers.h"
#include "platform/services/Services.h"
#include "platform/ui/Joystick.h"

namespace {

using namespace rt;

// Drives the real first level through a scripted joystick and reads the results back from the
// managers and the player's components. Tests steer only with Run, so movement, rope, areas and
// posts work together as in play.
struct Level {
    Engine engine{7};
    Joystick* stick = nullptr;
    Orvo::CharacterLineHandler* player = nullptr;

    // Order matters: the content root, the physics settings and the scene source have to be in
    // place before the scene is loaded, and so does the stored setting, which is there for the
    // scene to read.
    Level() {
        engine.Get<ContentStore>().SetRoot(testkit::ContentDir());
        engine.Get<PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
        Content::UseForScenes(engine);
        GameObject& input = engine.CreateObject("ScriptStick");
        stick = &input.AddComponent<Joystick>();
        // The stick is made before the scene, so it has to be kept through the load, or the
        // pointer held here would dangle.
        engine.DontDestroyOnLoad(input);
        // The player's loops alone: no opponent crosses them.
        engine.Get<Services>().settings().SetInt("aiAvailable", 1);
        engine.LoadSceneNow(1);
        // Other characters may carry the same handler, so the player is told apart by its object
        // name. If none matches, the pointer stays null and the test stops at its first assertion.
        for (auto* line : engine.FindObjectsOfType<Orvo::CharacterLineHandler>())
            if (line->gameObject().name() == "Player") player = line;
    }
    // The stick is held the same way for the whole time. Without an input it is let go, which
    // gives the character time to stop and the game time to settle.
    void Run(float seconds, Vec2 input = {}) {
        stick->SetInput(input);
        testkit::Seconds(engine, seconds);
    }
    // Returns -1 when the manager has no entry for the player. As a real area is above zero, the
    // test's first check on the area catches this.
    float PlayerArea() const {
        auto* manager = Orvo::AreasManager::Instance();
        auto* creator = player->GetComponent<Orvo::CharacterAreaCreator>();
        for (const auto& d : manager->areaDatas)
            if (d.areaCreator.Get() == creator) return d.area;
        return -1;
    }
    // A post counts only if it is both flagged as inside an area and coloured like the player, so
    // a post merely touched by the rope outside is left out. The list may hold posts that are
    // gone, hence the null test.
    int PostsInsideOwnColour() const {
        int n = 0;
        auto colour = player->GetComponent<Orvo::CharacterWrapperHandler>()->atlasHolderSo();
        for (const auto& w : Orvo::Entity::Managers::WrappersManager::Instance()->allWrappers)
            if (w && w->isInsideArea() && w->atlas() == colour) ++n;
        return n;
    }
    int Haptics() { return engine.Get<Services>().haptics().Count(); }
    float RopeAlpha() const { return player->rope->material()->color.a; }
    /// Runs a square loop: `side` seconds along each of the four directions, starting along `first`.
    void Loop(Vec2 first, float side) {
        Vec2 d = first;
        for (int i = 0; i < 4; ++i) {
            Run(side, d);
            d = {-d.y, d.x}; // a quarter turn
        }
        Run(0.5f);
    }
};

TEST(CaptureLoop, EachLoopOutsideGrowsTheAreaColoursThePostsAndHidesTheRope) {
    Level level;
    ASSERT_NE(level.player, nullptr);
    level.Run(0.5f);
    // The level needs a moment to start before it is moved on to gameplay; the starting area and
    // posts are measured after another half second.
    Orvo::Core::StateHandler::Instance()->NextState();
    level.Run(0.5f);
    const float start = level.PlayerArea();
    const int startPosts = level.PostsInsideOwnColour();
    ASSERT_GT(start, 0.0f);
    EXPECT_EQ(startPosts, 4);
    EXPECT_EQ(level.RopeAlpha(), 0.0f);
    auto* checker = level.player->GetComponent<Orvo::CharacterAreaChecker>();
    ASSERT_TRUE(checker->isInside());

    // Out to the right, up, left past the start and down again, then back to the right into the area.
    level.Run(1.0f, {1, 0});
    // One second to the right is enough to leave the starting area, and the rope has to appear
    // with it.
    EXPECT_FALSE(checker->isInside());
    EXPECT_EQ(level.RopeAlpha(), 1.0f);
    level.Run(1.2f, {0, 1});
    level.Run(1.6f, {-1, 0});
    level.Run(1.2f, {0, -1});
    // In seconds of running, the legs cancel out: 1.0 - 1.6 + 0.6 sideways and 1.2 - 1.2 upwards.
    // The player ends about where it began, inside its own area, and that closes the loop.
    level.Run(0.6f, {1, 0});
    level.Run(0.5f);
    EXPECT_TRUE(checker->isInside());
    const float first = level.PlayerArea();
    EXPECT_GT(first, start * 2);
    EXPECT_GT(level.PostsInsideOwnColour(), startPosts);
    // One capture gives one haptic pulse. The count is never cleared, so the second loop has to
    // bring it to 2.
    EXPECT_EQ(level.Haptics(), 1);
    EXPECT_EQ(level.RopeAlpha(), 0.0f);
    EXPECT_FALSE(level.player->rope->GetComponent<MeshCollider>()->enabled());

    // A second loop, the other way round, grows it again.
    const int firstPosts = level.PostsInsideOwnColour();
    // The legs add up to 0.2 s right and 0.4 s up of the start. The last one is longer than the
    // way down, so the player runs well into its area rather than stopping at the edge.
    level.Run(1.4f, {-1, 0});
    level.Run(1.2f, {0, -1});
    level.Run(1.6f, {1, 0});
    level.Run(1.6f, {0, 1});
    level.Run(0.5f);
    EXPECT_TRUE(checker->isInside());
    EXPECT_GT(level.PlayerArea(), first);
    EXPECT_GT(level.PostsInsideOwnColour(), firstPosts);
    EXPECT_EQ(level.Haptics(), 2);
    EXPECT_EQ(level.RopeAlpha(), 0.0f);
    // Running straight away from its own rope's end never counted as touching its own rope.
    EXPECT_EQ(Orvo::Core::StateHandler::Instance()->GetCurrentState(), Orvo::Core::State::Gameplay);
}

// Builds each character from its shipped template without a scene, so a broken reference in the
// content shows here by name and not as a strange failure in play.
TEST(CharacterTemplates, RopePartsAreWiredTogether) {
    for (const char* id : {"player", "opponent"}) {
        Engine engine;
        engine.Get<ContentStore>().SetRoot(testkit::ContentDir());
        // The layer settings come before the template is built, since the checks below depend on
        // layer names and on which layers meet.
        engine.Get<PhysicsWorld>().LoadSettings(testkit::ContentDir() + "/physics.json");
        GameObject& c = Content::Instantiate(engine.Get<ContentStore>().LoadTemplate(id));
        auto* line = c.GetComponent<Orvo::CharacterLineHandler>();
        ASSERT_NE(line, nullptr) << id;
        ASSERT_TRUE(line->lineCollision) << id;
        Orvo::LineCollision& body = *line->lineCollision;
        EXPECT_EQ(body.lineHandler.Get(), line) << id;
        ASSERT_TRUE(body.meshCollider && body.lastPointCollider) << id;
        EXPECT_EQ(&body.meshCollider->gameObject(), &line->rope->gameObject()) << id;
        // The rope's body starts switched off: a character begins without a rope that others could
        // run into.
        EXPECT_FALSE(body.meshCollider->enabled()) << id;
        EXPECT_EQ(body.lastPointCollider->gameObject().name(), "End") << id;
        EXPECT_EQ(line->rope->gameObject().layer(), Orvo::Utility::Layers::line) << id;
        // The mask holds one bit per layer, so the layer number is shifted into place; equality
        // also proves that no other layer is included.
        EXPECT_EQ(line->layerMask, 1 << Orvo::Utility::Layers::wrapper) << id;
        ASSERT_TRUE(line->collisionHandler && line->areaChecker && line->areaCreator && line->wrapperHandler)
            << id;
        auto* detection = c.GetComponentInChildren<Orvo::LineDetectionTrigger>();
        ASSERT_NE(detection, nullptr) << id;
        EXPECT_TRUE(detection->collider->isTrigger()) << id;
        // The sensor must report to the same collision handler as the rope, or a touch would be
        // handled by the wrong character.
        EXPECT_EQ(detection->characterCollisionHandler.Get(), line->collisionHandler.Get()) << id;
        // The sensor meets rope bodies; the character itself passes through ropes and every area object.
        const PhysicsWorld& physics = engine.Get<PhysicsWorld>();
        EXPECT_TRUE(physics.LayersMeet(detection->gameObject().layer(), Orvo::Utility::Layers::line));
        for (int layer : {0, Orvo::Utility::Layers::line, Orvo::Utility::Layers::areaMesh,
                          rt::LayerMask::NameToLayer("RayMesh")})
            EXPECT_FALSE(physics.LayersMeet(c.layer(), layer)) << id << " " << layer;
        EXPECT_TRUE(physics.LayersMeet(c.layer(), Orvo::Utility::Layers::wrapper)) << id;
    }
}

} // namespace

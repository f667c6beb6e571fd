// The layouts and the post template as shipped: every level scene's generator, its lists and its fields.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "PostFixtures.h"
#include "common/TestWorld.h"
#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/WrapperColorHandler.h"
#include "game/posts/WrapperGenerator.h"
#include "game/posts/WrappersManager.h"
#include "platform/assets/Content.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Layers.h"

using namespace Orvo;
using namespace Orvo::Entity::Managers;
using nlohmann::json;

namespace {

// Both radii go into the smallest allowed distance between post centres. The template test below
// ties the post's radius to its collider, which a ray meets at x = −0.5.
constexpr float kPostRadius = 0.5f;
constexpr float kCharacterRadius = 0.5f;

// The parts of a level scene that the layout checks need, read straight from its JSON. Without a
// ground box the half extents stay 0, and the edge check then fails for every post.
struct SceneField {
    int scene = 0;
    rt::Vec3 origin;
    rt::Vec2 xMinMax, zMinMax;
    std::vector<std::string> regular, special;
    float groundHalfX = 0, groundHalfZ = 0; ///< the ground box's half extents around the origin
};

// Keeps the list's order, which matters because layouts are chosen by index. An entry without
// "asset" throws.
std::vector<std::string> Ids(const json& list) {
    std::vector<std::string> ids;
    for (const json& e : list)
        ids.push_back(e.at("asset").get<std::string>());
    return ids;
}

// Needs an array of at least three numbers: indexing a const json value does no range check.
rt::Vec3 Vec(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Scene files count from 1. No scene is built, so none of its components run. A file that cannot
// be opened makes the parser throw on empty input.
SceneField ReadScene(int scene) {
    std::ifstream in(testkit::ContentDir() + "/scenes/level" + std::to_string(scene) + ".json");
    json doc = json::parse(in);
    SceneField f;
    f.scene = scene;
    for (const json& o : doc.at("objects")) {
        // Looks at top-level objects only; one without components falls back to an empty array and
        // is passed over.
        for (const json& c : o.value("components", json::array())) {
            if (c.at("type") == "WrapperGenerator") {
                // The position is optional and the origin stays zero without it. The test comes
                // first because indexing a const object with an absent key is undefined.
                if (o.contains("position")) f.origin = Vec(o["position"]);
                f.xMinMax = {c.at("xMinMax")[0].get<float>(), c.at("xMinMax")[1].get<float>()};
                f.zMinMax = {c.at("zMinMax")[0].get<float>(), c.at("zMinMax")[1].get<float>()};
                f.regular = Ids(c.at("wrapperOrders"));
                f.special = Ids(c.at("specilaWrapperOrders"));
            }
            if (c.at("type") == "BoxCollider" && o.value("layer", "") == "Ground") {
                // The collider's size is its full extent, hence the halving.
                f.groundHalfX = c.at("size")[0].get<float>() / 2;
                f.groundHalfZ = c.at("size")[2].get<float>() / 2;
            }
        }
    }
    return f;
}

} // namespace

TEST(ShippedLayouts, EachOfTheFirstTwelveLevelsLeavesRoomToRunAndIsMeasured) {
    rt::Engine engine;
    rt::ContentStore& store = engine.Get<rt::ContentStore>();
    store.SetRoot(testkit::ContentDir());
    // An asset of another type becomes a null entry, which the check after ChooseOrder reports
    // once that entry is picked.
    auto load = [&](const std::vector<std::string>& ids) {
        std::vector<WrapperOrderPtr> out;
        for (const auto& id : ids)
            out.push_back(std::dynamic_pointer_cast<WrapperOrder>(store.LoadAsset(id)));
        return out;
    };
    std::set<std::string> regular, special;
    // Level N plays scene N mod 3 + 1, so twelve levels are two rounds of every (scene, row) pair.
    for (int level = 0; level < 12; ++level) {
        SceneField f = ReadScene(level % 3 + 1);
        SCOPED_TRACE("level counter " + std::to_string(level));
        WrapperGenerator g;
        g.wrapperOrders = load(f.regular);
        g.specilaWrapperOrders = load(f.special);
        ASSERT_GE(g.wrapperOrders.size(), 3u);
        ASSERT_GE(g.specilaWrapperOrders.size(), 8u);
        // Repeats the generator's cycle of six on its own terms: level 0 gives 1 and level 1 gives
        // 2, both regular; levels 2 to 5 give 3, 4, 5 and 0, all special.
        int k = (level + 1) % 6;
        // The two ends of the range reach both layouts of a special pair; on regular levels they
        // choose the same one twice.
        for (float r : {0.0f, 1.0f}) {
            WrapperOrderPtr order = g.ChooseOrder(level, r);
            ASSERT_TRUE(order);
            SCOPED_TRACE(order->id);
            if (k != 1 && k != 2) special.insert(order->id);
            if (k == 1 || k == 2) regular.insert(order->id);
            EXPECT_NE(order->wrapperOutLineMethod, WrapperOutLineMethod::LineSearch)
                << "a field measured as 0 would end the race at the first capture";
            auto p = order->GetOrder(f.origin, f.xMinMax, f.zMinMax);
            EXPECT_GE(p.size(), 80u);
            EXPECT_LE(p.size(), 300u);
            // Larger than any real distance, so the first pair replaces it. Each pair is compared
            // once, at most 300 · 299 / 2 = 44,850 of them.
            float closest = 1e9f;
            for (size_t i = 0; i < p.size(); ++i) {
                EXPECT_LT(std::fabs(p[i].x), f.groundHalfX - 5) << "post " << i << " near the ground's edge";
                EXPECT_LT(std::fabs(p[i].z), f.groundHalfZ - 5) << "post " << i << " near the ground's edge";
                for (size_t j = i + 1; j < p.size(); ++j) {
                    float dx = p[i].x - p[j].x, dz = p[i].z - p[j].z;
                    closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
                }
            }
            // A character fits between any two posts with room to spare.
            EXPECT_GE(closest, 2 * kPostRadius + 2 * kCharacterRadius + 0.4f);
            // The measured field is most of the posts' bounding box: a share of it means what it says.
            float box = 0, total = 0;
            {
                // A separate engine in its own block, so that the posts and the manager are gone
                // before the next layout is measured. Only the two areas outlive it.
                rt::Engine field;
                auto& manager = field.CreateObject("Field").AddComponent<WrappersManager>();
                for (rt::Vec3 q : p)
                    manager.OnNewWrapperInstance(testkit::MakePost(field, q).post);
                // The posts were registered by hand and no layout was announced, so the layout
                // whose outline method GetTotalArea follows is set directly.
                manager.currentWrapperOrder = order;
                box = manager.GetBoundingBoxArea();
                total = manager.GetTotalArea();
            }
            // A round field fills about π/4 ≈ 0.79 of its box and passes, while an outline that
            // lost much of the field would not. The upper bound allows for rounding where the
            // total is the box itself.
            EXPECT_GT(total, 0.6f * box);
            EXPECT_LE(total, 1.001f * box);
        }
    }
    EXPECT_EQ(regular.size(), 4u) << "levels 0, 1, 6 and 7 each have their own regular layout";
    // Four special places in the cycle times two halves make eight. Fewer would mean that a layout
    // is listed twice.
    EXPECT_EQ(special.size(), 8u) << "every special pair is distinct";
}

TEST(ShippedPost, TemplateBuildsAPostWithItsParts) {
    testkit::TestWorld w;
    rt::ContentStore& store = w.engine.Get<rt::ContentStore>();
    store.SetRoot(testkit::ContentDir());
    rt::GameObject& o = rt::Content::Instantiate(store.LoadTemplate("post"));
    auto* post = o.GetComponent<DefaultRopeWrapper>();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(o.layer(), 6);
    // Fatal, because the next line goes through the reference.
    ASSERT_TRUE(post->haloSprite);
    EXPECT_FALSE(post->haloSprite->gameObject().activeSelf());
    ASSERT_TRUE(post->pointsParent);
    EXPECT_EQ(post->pointsParent->childCount(), 4);
    auto* handler = o.GetComponentInChildren<WrapperColorHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->renderer) << "the model's renderer, not the halo's";
    // Comparing with the component on the handler's own object rules out a renderer found
    // elsewhere in the template.
    EXPECT_EQ(handler->renderer.Get(), handler->GetComponent<rt::Renderer>());
    EXPECT_NE(o.transform().Find("Follower"), nullptr);

    // The collider's straight part covers every rope height: from the ground's top up past a standing
    // character's waist, at the full radius.
    auto* capsule = o.GetComponent<rt::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // The straight part ends one radius short of each tip. With height 2, radius 0.5 and centre 0
    // it would run from −0.5 to 0.5.
    float straightBottom = capsule->center().y - capsule->height() / 2 + capsule->radius();
    float straightTop = capsule->center().y + capsule->height() / 2 - capsule->radius();
    EXPECT_LE(straightBottom, testkit::TestWorld::kGroundTop - 0.1f);
    EXPECT_GE(straightTop, testkit::TestWorld::kGroundTop + 1.0f);
    // Bottom inside the ground, so casts along the ground never pass under it.
    EXPECT_LT(capsule->center().y - capsule->height() / 2, testkit::TestWorld::kGroundTop);
    w.Ground();
    rt::RaycastHit hit;
    // The mask admits only the posts' layer, so the ground just added cannot be what is hit.
    // Meeting a rounded end instead of the straight part would put the hit nearer to x = 0 than
    // −0.5.
    EXPECT_TRUE(
        rt::Physics::Raycast({-3, -0.3f, 0}, {1, 0, 0}, hit, 10, rt::LayerMask::GetMask({"wrapper"})));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f) << "a rope-height cast meets the full radius";
}

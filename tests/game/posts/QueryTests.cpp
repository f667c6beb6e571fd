// The closest-post queries, against a ground collider and raised area slabs.

#include <gtest/gtest.h>

#include "PostFixtures.h"
#include "common/TestWorld.h"
#include "game/posts/WrappersManager.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "platform/runtime/Layers.h"

using namespace Orvo;
using namespace Orvo::Entity::Managers;
using testkit::MakeAtlas;
using testkit::MakePost;

namespace {

struct QueryWorld : testkit::TestWorld {
    WrappersManager* manager = nullptr;
    std::vector<RopeWrapperBase*> posts;
    QueryWorld() { manager = &engine.CreateObject("Field").AddComponent<WrappersManager>(); }
    RopeWrapperBase& Add(rt::Vec3 p, const AtlasHolderPtr& colour = nullptr) {
        RopeWrapperBase& w = *MakePost(engine, p).post;
        if (colour) w.SetColor(colour);
        manager->OnNewWrapperInstance(&w);
        posts.push_back(&w);
        return w;
    }
    /// A raised area slab on "RayMesh" covering x0…x1, z0…z1, its top 0.15 above the ground.
    void Slab(float x0, float x1, float z0, float z1) {
        Box({(x0 + x1) / 2, -0.25f - 0.75f, (z0 + z1) / 2}, {x1 - x0, 1.5f, z1 - z0}, {},
            rt::LayerMask::NameToLayer("RayMesh"));
    }
};

} // namespace

TEST(PostQueries, ClosestNIsNearestFirstWithTiesInListOrder) {
    QueryWorld w;
    auto& far = w.Add({5, 0, 0});
    auto& tieA = w.Add({0, 0, 2});
    auto& near = w.Add({1, 0, 0});
    auto& tieB = w.Add({0, 0, -2});
    auto names = [](const std::vector<rt::Ref<RopeWrapperBase>>& v) {
        std::vector<RopeWrapperBase*> out;
        for (const auto& r : v)
            out.push_back(r.Get());
        return out;
    };
    EXPECT_EQ(names(w.manager->GetClosestNWrapper({0, 0, 0}, 3)),
              (std::vector<RopeWrapperBase*>{&near, &tieA, &tieB}));
    EXPECT_EQ(names(w.manager->GetClosestNWrapper({0, 0, 0}, 9)),
              (std::vector<RopeWrapperBase*>{&near, &tieA, &tieB, &far}));
    EXPECT_TRUE(w.manager->GetClosestNWrapper({0, 0, 0}, 0).empty());
}

TEST(PostQueries, ClosestFreeSkipsTakenAndAreaPosts) {
    QueryWorld w;
    auto red = MakeAtlas("red");
    auto& inside = w.Add({1, 0, 0});
    auto& taken = w.Add({2, 0, 0});
    auto& free = w.Add({4, 0, 0});
    inside.SetIsInsideArea(true);
    auto& handlerObject = w.engine.CreateObject("Character");
    auto& handler = handlerObject.AddComponent<CharacterWrapperHandler>();
    handler.SetAtlas(red);
    taken.AddToHandler(handler);
    EXPECT_EQ(w.manager->GetClosestFreeWrapper({0, 0, 0}), &free);
    free.SetIsInsideArea(true);
    EXPECT_EQ(w.manager->GetClosestFreeWrapper({0, 0, 0}), nullptr);
}

TEST(PostQueries, ClosestWrapperPrefersTheOwnColourThatSeesGround) {
    QueryWorld w;
    w.Ground();
    auto red = MakeAtlas("red");
    w.Add({-2, 0, 0});
    auto& own = w.Add({20, 0, 0}, red);
    EXPECT_EQ(w.manager->GetClosestWrapper(red, {0, 0, 0}, {1, 0, 0}), &own);
}

TEST(PostQueries, ClosestWrapperGroundTestCases) {
    auto red = MakeAtlas("red");
    // The character stands at the origin facing +x, so q = (0.75, 0, 0).
    struct Case {
        const char* name;
        bool ground;
        rt::Vec3 own;     ///< own-coloured post, tried first
        rt::Vec3 other;   ///< a neutral post farther away
        bool slabNearOwn; ///< a slab under the first sample from the own post
        bool slabNearQ;   ///< a slab under the samples next to q only
        bool expectOwn;
    };
    const Case cases[] = {
        {"own post within 0.85 of q is skipped", true, {1.5f, 0, 0}, {-6, 0, 0}, false, false, false},
        {"first sample over an area rejects", true, {-6, 0, 0}, {6, 0, 6}, true, false, false},
        {"ground before the area accepts", true, {-6, 0, 0}, {6, 0, 6}, false, true, true},
        {"nothing under any sample: nearest to q", false, {-0.7f, 0, 0}, {1.6f, 0, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryWorld w;
        if (c.ground) w.Ground();
        auto& own = w.Add(c.own, red);
        auto& other = w.Add(c.other);
        // From (−6, 0, 0) the first sample lies 0.85 towards q, at x = −5.15.
        if (c.slabNearOwn) w.Slab(-5.4f, 0.75f + 1, -1, 1);
        if (c.slabNearQ) w.Slab(-1, 2, -1, 1);
        RopeWrapperBase* got = w.manager->GetClosestWrapper(red, {0, 0, 0}, {1, 0, 0});
        EXPECT_EQ(got, c.expectOwn ? &own : &other);
    }
}

TEST(PostQueries, FallbackMeasuresFromThePointAhead) {
    QueryWorld w; // no ground: no sample sees anything
    auto red = MakeAtlas("red");
    w.Add({-0.7f, 0, 0}, red);         // nearest to the character, 1.45 from q
    auto& ahead = w.Add({1.6f, 0, 0}); // 0.85 from q
    EXPECT_EQ(w.manager->GetClosestWrapper(red, {0, 0, 0}, {1, 0, 0}), &ahead);
    QueryWorld none;
    EXPECT_EQ(none.manager->GetClosestWrapper(red, {0, 0, 0}, {1, 0, 0}), nullptr);
}

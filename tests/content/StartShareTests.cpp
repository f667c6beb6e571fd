// Fair starts: on every level, on each layout the level can draw, every character's starting area (around
// its four nearest posts) is a proper home, no smaller than 0.7 of the largest; and no opponent starts so
// near the player that its first circle runs over the player's home.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/posts/WrappersManager.h"
#include "platform/app/Session.h"
#include "platform/runtime/GameObject.h"

using namespace Orvo;

namespace {

/// The starting shares of one level's characters, by name, and the layout the run drew.
struct Start {
    std::map<std::string, float> shares;
    std::map<std::string, rt::Vec3> positions; ///< where the characters stand before the start control
    std::string layout; ///< the drawn layout's post count and first post, which tell the layouts apart
};

Start StartOf(int level, uint64_t seed) {
    rt::AppOptions o = testkit::HeadlessOptions();
    o.seed = seed;
    o.level = level;
    o.frames = 12;
    rt::Session session(o);
    std::string error;
    EXPECT_TRUE(session.Start(error)) << error;
    Start s;
    // The areas are built a frame after each character's first: a few frames settle every start.
    testkit::RunToEnd(session, 10);
    if (auto* posts = Entity::Managers::WrappersManager::Instance(); posts && posts->currentWrapperOrder) {
        std::vector<rt::Vec3> order = posts->currentWrapperOrder->GetOrder({}, {-18, 18}, {-18, 18});
        s.layout = std::to_string(order.size());
        if (!order.empty()) s.layout += " " + std::to_string(order[0].x) + " " + std::to_string(order[0].z);
    }
    if (auto* areas = AreasManager::Instance())
        for (const AreaData& d : areas->areaDatas)
            if (d.areaCreator) {
                const rt::GameObject& o = d.areaCreator->gameObject();
                s.shares[o.name()] = d.areaPercentage;
                s.positions[o.name()] = o.transform().position();
            }
    return s;
}

} // namespace

TEST(StartShares, EveryCharacterStartsWithAFairHomeOnEveryLayoutOfEveryLevel) {
    for (int level = 0; level < 12; ++level) {
        // The levels 3 to 6 of every block of six draw one of two layouts: seeds until both have been seen.
        const int layouts = (level % 6) < 2 ? 1 : 2;
        std::map<std::string, Start> seen;
        for (uint64_t seed = 1; seed < 40 && int(seen.size()) < layouts; ++seed) {
            Start s = StartOf(level, seed);
            seen.emplace(s.layout, s);
        }
        ASSERT_EQ(int(seen.size()), layouts) << "level " << level;
        for (const auto& [layout, s] : seen) {
            ASSERT_GE(s.shares.size(), 2u) << "level " << level;
            auto [lo, hi] =
                std::minmax_element(s.shares.begin(), s.shares.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
            std::string all;
            for (const auto& [name, share] : s.shares)
                all += " " + name + " " + std::to_string(share) + "%";
            EXPECT_GE(lo->second, 0.7f * hi->second) << "level " << level << ":" << all;
            // An opponent's first circles, of radius 10 around a point of its home and run inside by the
            // opponent, reach about that far: this far off, they keep clear of the player's home.
            ASSERT_EQ(s.positions.count("Player"), 1u);
            const rt::Vec3 player = s.positions.at("Player");
            for (const auto& [name, at] : s.positions) {
                if (name == "Player") continue;
                EXPECT_GE((rt::Vec3{at.x, 0, at.z} - rt::Vec3{player.x, 0, player.z}).Magnitude(), 12.0f)
                    << "level " << level << ": " << name << " starts near the player";
            }
        }
    }
}

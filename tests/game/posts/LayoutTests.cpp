// Post layouts, the field generator's choice of layout by level, and the content checks of both.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PostFixtures.h"
#include "common/Frames.h"
#include "game/core/SaveSystem.h"
#include "game/posts/ManualWrapperOrder.h"
#include "game/posts/WrapperGenerator.h"
#include "game/posts/WrapperOrderBezier.h"
#include "game/posts/WrappersManager.h"
#include "platform/services/Services.h"

using namespace Orvo;
using namespace Orvo::Entity::Managers;
using posts_test::TempContent;

namespace {

/// Loads one layout asset written from `json`.
WrapperOrderPtr Layout(const std::string& json) {
    // Returns a layout that outlives its source: the folder and the engine are local and go when
    // the function returns, and the shared pointer alone keeps the asset. The id "layouts/test"
    // names the file written under config/, without its extension.
    TempContent content;
    content.Write("config/layouts/test.json", json);
    // Declared after the folder, so it is destroyed first, while the files still exist.
    rt::Engine engine;
    auto asset = content.Store(engine).LoadAsset("layouts/test");
    auto order = std::dynamic_pointer_cast<WrapperOrder>(asset);
    // ASSERT_TRUE needs a void function, so a wrong asset type is only recorded here and a null
    // pointer goes back to the caller.
    EXPECT_TRUE(order);
    return order;
}

// Distance from the y axis, height ignored. It equals the distance from the layout's centre only
// for a layout centred on the origin.
float Radius(rt::Vec3 p) {
    return std::sqrt(p.x * p.x + p.z * p.z);
}

} // namespace

TEST(WrapperOrderCircle, RingsExampleHas52Posts) {
    auto rings = Layout(R"({"type": "WrapperOrderCircle", "gapFactor": 4, "margin": 1})");
    auto p = rings->GetOrder({0, 0, 0}, {-20, 20}, {-20, 20});
    // One centre post and rings of 15, 17 and 19: 1 + 15 + 17 + 19 = 52. The check is fatal
    // because the loop below indexes up to post 51.
    ASSERT_EQ(p.size(), 52u);
    EXPECT_TRUE(p[0].ExactlyEquals({0, 0, 0})) << "the centre post comes first";
    // The rows follow on without a gap: posts 1–15, 16–32 and 33–51.
    const struct {
        size_t first, count;
        float radius;
    } rows[] = {{1, 15, 5}, {16, 17, 10}, {33, 19, 15}};
    for (const auto& r : rows)
        for (size_t i = r.first; i < r.first + r.count; ++i) {
            EXPECT_NEAR(Radius(p[i]), r.radius, 1e-4f) << "post " << i;
            EXPECT_EQ(p[i].y, 0.0f);
        }
    // The angle runs on from ring to ring: the first post of ring 1 lies 2π/17 past the last of ring 0.
    float a15 = std::atan2(p[15].z, p[15].x), a16 = std::atan2(p[16].z, p[16].x);
    // The remainder folds the difference into −π…π, so a step across the ±π seam of atan2 still
    // counts as a small one: 3.00 to −2.91 gives −5.91 + 6.28 = 0.37, about 2π/17.
    EXPECT_NEAR(std::remainder(a16 - a15, 2 * rt::kPi), 2 * rt::kPi / 17, 1e-4f);
}

TEST(WrapperOrderBezier, TenPetalsAreOnePetalTurnedBy36Degrees) {
    auto flower = Layout(R"({"type": "WrapperOrderBezier", "leafAmount": 10,
        "bezierPoints": [[0, 0, 2], [5, 0, 6], [-3, 0, 11], [1, 0.5, 15]]})");
    // The curve function is called through the concrete type. The unchecked cast holds because the
    // JSON above names that type.
    auto& bezier = static_cast<WrapperOrderBezier&>(*flower);
    auto p = flower->GetOrder({7, 0, 7}, {-1, 1}, {-1, 1}); // the arguments do not matter
    // Ten petals of six posts; petal i takes indices 6i to 6i + 5.
    ASSERT_EQ(p.size(), 60u);
    EXPECT_TRUE(p[0] == rt::Vec3(0, 0, 2)) << "the first post is P0";
    // The parameters equal sin(9° · j) for j = 0…5, so they are unevenly spaced and a petal stops
    // at 0.7071 along the curve.
    const float s[6] = {0, 0.1564345f, 0.3090170f, 0.4539905f, 0.5877853f, 0.7071068f};
    for (int j = 0; j < 6; ++j) {
        rt::Vec3 expected = bezier.GetPositionOnBeizerUpToTime(s[j]);
        EXPECT_NEAR(p[size_t(j)].x, expected.x, 1e-5f);
        EXPECT_NEAR(p[size_t(j)].y, expected.y, 1e-5f) << "heights are the curve's";
        EXPECT_NEAR(p[size_t(j)].z, expected.z, 1e-5f);
    }
    // Petal 0 was compared with the curve itself, so the others need only be compared with petal
    // 0. Turning about the y axis leaves heights alone. For petal 1, P0 = (0, 2) becomes x = 2 ·
    // sin 36° ≈ 1.18 and z = 2 · cos 36° ≈ 1.62.
    for (int i = 1; i < 10; ++i) {
        float a = 36.0f * float(i) * rt::kDeg2Rad;
        for (int j = 0; j < 6; ++j) {
            rt::Vec3 b = p[size_t(j)], q = p[size_t(6 * i + j)];
            EXPECT_NEAR(q.x, b.x * std::cos(a) + b.z * std::sin(a), 1e-4f) << "petal " << i << " post " << j;
            EXPECT_NEAR(q.y, b.y, 1e-5f);
            EXPECT_NEAR(q.z, -b.x * std::sin(a) + b.z * std::cos(a), 1e-4f) << "petal " << i << " post " << j;
        }
    }
    // Petal 1 turns clockwise seen from above: P0 = (0, 2) goes to the right.
    EXPECT_GT(p[6].x, 1.0f);

    auto none = Layout(R"({"type": "WrapperOrderBezier", "leafAmount": 0,
        "bezierPoints": [[0, 0, 2], [5, 0, 6], [-3, 0, 11], [1, 0, 15]]})");
    EXPECT_TRUE(none->GetOrder({}, {}, {}).empty());
}

TEST(WrapperOrderSquare, TinySpacingStopsAtExactly500) {
    // The spacing is 40 / 200 = 0.2, which puts about 191 posts in a row and would make tens of
    // thousands in all. The limit cuts the list off within the third row.
    auto grid = Layout(R"({"type": "WrapperOrderSquare", "gapFactor": 200, "margin": 1})");
    EXPECT_EQ(grid->GetOrder({}, {-20, 20}, {-20, 20}).size(), 500u);
}

TEST(WrapperOrderSquare, RowsStartAtTheLeftOrHalfASpacingFurtherOnOffsetRows) {
    for (bool offset : {false, true}) {
        SCOPED_TRACE(offset ? "rowOffset" : "no offset");
        auto grid = Layout(
            std::string(R"({"type": "WrapperOrderSquare", "gapFactor": 4, "margin": 1, "rowOffset": )") +
            (offset ? "true}" : "false}"));
        auto p = grid->GetOrder({}, {-10, 10}, {-10, 10});
        // dx = dz = 5; rows from z = 9 down; the first row below z = −8 is the last.
        std::vector<float> rowStarts, rowZ;
        // A change of z marks a new row, which works because posts are listed row by row and those
        // of one row share the same z.
        for (size_t i = 0; i < p.size(); ++i)
            if (i == 0 || p[i].z != p[i - 1].z) rowStarts.push_back(p[i].x), rowZ.push_back(p[i].z);
        ASSERT_EQ(rowZ, (std::vector<float>{9, 4, -1, -6, -11}));
        // Rows count from 0 here, so the odd ones are shifted by half a spacing: −9 + 2.5 = −6.5.
        for (size_t r = 0; r < rowStarts.size(); ++r)
            EXPECT_FLOAT_EQ(rowStarts[r], offset && r % 2 == 1 ? -6.5f : -9.0f) << "row " << r + 1;
        // The right margin is strict, unlike the lower one: no post passes x = 10 − 1, while the
        // last row may lie outside the field at z = −11.
        for (rt::Vec3 q : p)
            EXPECT_LE(q.x, 9.0f);
        // Four posts in each of five rows either way: x = −9, −4, 1, 6 on a plain row and −6.5,
        // −1.5, 3.5, 8.5 on an offset one.
        EXPECT_EQ(p.size(), 20u);
    }
}

TEST(WrapperOrderSquare, WholeWidthSpacingMakesOnePostPerRow) {
    for (bool offset : {false, true}) {
        SCOPED_TRACE(offset ? "rowOffset" : "no offset");
        auto grid = Layout(
            std::string(R"({"type": "WrapperOrderSquare", "gapFactor": 1, "margin": 1, "rowOffset": )") +
            (offset ? "true}" : "false}"));
        auto p = grid->GetOrder({}, {-10, 10}, {-10, 10});
        // From x = −9 the next post would be at 11, past the margin at 9, so a row holds one. Rows
        // lie at z = 9 and 9 − 20 = −11. The offset adds half of 20, giving −9 + 10 = 1.
        ASSERT_EQ(p.size(), 2u);
        EXPECT_TRUE(p[0].ExactlyEquals({-9, 0, 9}));
        // dx = 20: the second row holds one post, at x0 or at the field's middle shifted by the margin.
        EXPECT_TRUE(p[1].ExactlyEquals({offset ? 1.0f : -9.0f, 0, -11}));
    }
}

TEST(WrapperGenerator, LayoutByLevelCounter) {
    WrapperGenerator g;
    // Every entry is a separate object and the expectations compare pointers, so a match proves
    // which list and which index was chosen.
    for (int i = 0; i < 4; ++i)
        g.wrapperOrders.push_back(std::make_shared<ManualWrapperOrder>());
    for (int i = 0; i < 8; ++i)
        g.specilaWrapperOrders.push_back(std::make_shared<ManualWrapperOrder>());
    // The expected layout for a second argument below 0.5 and from 0.5 up. Both are the same on
    // regular levels, where that argument has no influence.
    struct Row {
        int level;
        WrapperOrderPtr low, high;
    };
    const auto& reg = g.wrapperOrders;
    const auto& sp = g.specilaWrapperOrders;
    // Levels 2 to 5 use the special list in pairs four apart. Level 6 returns to the regular list
    // at index 2, which is 6 mod 4.
    const Row rows[] = {{0, reg[0], reg[0]}, {1, reg[1], reg[1]}, {2, sp[0], sp[4]},  {3, sp[1], sp[5]},
                        {4, sp[2], sp[6]},   {5, sp[3], sp[7]},   {6, reg[2], reg[2]}};
    for (const Row& r : rows) {
        EXPECT_EQ(g.ChooseOrder(r.level, 0.0f), r.low) << "level " << r.level;
        // The two middle values straddle the switch: exactly 0.5 already belongs to the upper
        // half, and 1.0 is a valid argument.
        EXPECT_EQ(g.ChooseOrder(r.level, 0.4999f), r.low) << "level " << r.level;
        EXPECT_EQ(g.ChooseOrder(r.level, 0.5f), r.high) << "level " << r.level;
        EXPECT_EQ(g.ChooseOrder(r.level, 1.0f), r.high) << "level " << r.level;
    }
}

TEST(WrapperGenerator, PlacesNamedPostsUnderItselfAndAnnouncesOnce) {
    TempContent content;
    content.Write("templates/post.json",
                  R"({"name": "Post", "components": [{"type": "DefaultRopeWrapper"}]})");
    content.Write("config/layouts/grid.json",
                  R"({"type": "WrapperOrderSquare", "gapFactor": 4, "margin": 1})");
    rt::Engine engine;
    engine.Get<rt::Services>().SetSettings(rt::MakeMemorySettings());
    Save::SaveSystem::SetLevel(6); // a regular level: index 6 mod 1
    rt::ContentStore& store = content.Store(engine);

    rt::GameObject& field = engine.CreateObject("Field");
    // Off the origin on purpose: posts placed as if the layout's points were local to the field
    // would land 3 too far right.
    field.transform().SetPosition({3, 0, 0});
    auto& gen = field.AddComponent<WrapperGenerator>();
    gen.defaultRopeWrapper = store.LoadTemplate("post");
    gen.wrapperOrders = {std::dynamic_pointer_cast<WrapperOrder>(store.LoadAsset("layouts/grid"))};
    gen.xMinMax = {-10, 10};
    gen.zMinMax = {-10, 10};
    auto& manager = field.AddComponent<WrappersManager>();
    int announced = 0;
    float total = -1;
    gen.OnWrappersGenerated.Subscribe(nullptr, [&](WrapperOrderPtr o) {
        ++announced;
        EXPECT_EQ(o, gen.wrapperOrders[0]);
    });
    manager.OnWrappersCollected.Subscribe(nullptr, [&](float area) { total = area; });

    // Generation happens in this frame, so the layout list, the ranges, the manager and both
    // subscriptions must be in place before it. A later subscriber would miss the single
    // announcement.
    engine.Frame(testkit::kFrameTime);
    auto expected = gen.wrapperOrders[0]->GetOrder({3, 0, 0}, gen.xMinMax, gen.zMinMax);
    ASSERT_EQ(announced, 1);
    ASSERT_EQ(manager.allWrappers.size(), expected.size());
    // The manager's list keeps the layout's order, and each post is named after its index in it.
    for (size_t i = 0; i < expected.size(); ++i) {
        RopeWrapperBase* w = manager.allWrappers[i].Get();
        EXPECT_EQ(w->gameObject().name(), std::to_string(i));
        EXPECT_TRUE(w->Position() == expected[i]);
        EXPECT_EQ(w->transform().parent(), &field.transform());
    }
    // The columns end at x = 6 because the next, at 11, would pass the margin at 9.
    EXPECT_FLOAT_EQ(total, 15.0f * 20.0f) << "bounding box of x −9…6 and z −11…9";
    engine.Frame(testkit::kFrameTime);
    EXPECT_EQ(announced, 1);
}

TEST(WrapperGenerator, ShortLayoutListsAndShortCurvesAreContentErrors) {
    TempContent content;
    content.Write("templates/post.json", R"({"components": [{"type": "DefaultRopeWrapper"}]})");
    content.Write("config/layouts/m.json", R"({"type": "ManualWrapperOrder", "order": [[0, 0, 0]]})");
    content.Write("config/layouts/curve.json",
                  R"({"type": "WrapperOrderBezier", "bezierPoints": [[0, 0, 0], [1, 0, 1], [2, 0, 0]]})");
    // Builds a JSON array of n references to the same valid layout; list(0) is "[]".
    auto list = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? ", " : "") + R"({"asset": "layouts/m"})";
        return s + "]";
    };
    // Each case breaks one rule and keeps the rest valid, so the error can only name the expected
    // field. The curve case drops the opening bracket of list(7) and puts the curve in front,
    // making the required eight entries.
    const struct {
        const char* name;
        std::string regular;
        std::string special;
        const char* field;
    } cases[] = {
        {"no regular layout", list(0), list(8), "wrapperOrders"},
        {"seven special layouts", list(2), list(7), "specilaWrapperOrders"},
        {"a curve of three control points", list(1) + "",
         "[" + std::string(R"({"asset": "layouts/curve"})") + ", " + list(7).substr(1), "bezierPoints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content.Write("scenes/index.json", R"({"scenes": ["bad.json"]})");
        content.Write("scenes/bad.json",
                      R"({"objects": [{"name": "Field", "components": [{"type": "WrapperGenerator",
            "defaultRopeWrapper": {"template": "post"}, "wrapperOrders": )" +
                          c.regular + R"(, "specilaWrapperOrders": )" + c.special + "}]}]}");
        // A new engine for each case, since the scene file is rewritten under the same name.
        rt::Engine engine;
        try {
            content.Store(engine).BuildScene(0);
            ADD_FAILURE() << "loaded";
        } catch (const rt::ContentError& e) {
            // The message must name both the field and a file, so that the faulty content can be
            // found.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(".json"), std::string::npos) << e.what();
        }
    }
}

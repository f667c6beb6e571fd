// The rank board: rows from the shipped row template, sorted by share and gliding to their slots, the share
// text and bar, the tint, and rows leaving on elimination.

#include <gtest/gtest.h>

#include <cmath>

#include "common/Frames.h"
#include "common/GameParts.h"
#include "common/TestWorld.h"
#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/hud/RaceManager.h"
#include "game/hud/UIRank.h"
#include "game/hud/UIRankManager.h"
#include "game/presentation/CharacterColorHandler.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using testkit::Frames;

using namespace Orvo;
using Entity::Character::States::CharacterColorHandler;

namespace {

/// A level with `n` characters "A", "B", … (area creator, win/lose handler, an idle colour handler) and the
/// board with its rows made from content/templates/rank_row.json.
struct Board {
    rt::Engine engine{5};
    UIRankManager* board = nullptr;
    AreasManager* areas = nullptr;
    std::vector<rt::GameObject*> characters;

    explicit Board(int n = 4) {
        // The content root is set before the scene loads, because the builder reads the row
        // template from the store.
        engine.Get<rt::ContentStore>().SetRoot(testkit::ContentDir());
        engine.Get<rt::Services>().SetSettings(rt::MakeMemorySettings());
        engine.SetSceneBuilder([this, n](rt::Engine& e, int) {
            rt::GameObject& managers = e.CreateObject("Managers");
            areas = &managers.AddComponent<AreasManager>();
            managers.AddComponent<RaceManager>();
            managers.AddComponent<Core::StateHandler>();
            for (int i = 0; i < n; ++i) {
                // One-letter names let a whole order be compared as a string such as "BCAD".
                rt::GameObject& c = e.CreateObject(std::string(1, char('A' + i)));
                c.AddComponent<CharacterAreaCreator>();
                c.AddComponent<CharacterWinLoseHandler>();
                // Raised by hand: its own first frame would ask for a colour from the level's palette.
                c.AddComponent<CharacterColorHandler>().SetEnabled(false);
                // Characters are appended and not cleared, so a Board is meant for a single scene
                // load. The index here is the one the helpers below take.
                characters.push_back(&c);
            }
            rt::GameObject& canvas = e.CreateObject("Canvas");
            canvas.AddComponent<rt::RectTransform>();
            rt::GameObject& rows = e.CreateObject("Rows", &canvas.transform());
            rows.AddComponent<rt::RectTransform>();
            board = &canvas.AddComponent<UIRankManager>();
            // The container and the template are assigned inside the builder, ahead of the first
            // frame. Once that frame has run, uiRanks holds a row for each character.
            board->uiRanksContainer = &rows.transform();
            board->uiRankPrefab = e.Get<rt::ContentStore>().LoadTemplate("rank_row");
        });
        engine.LoadSceneNow(1);
        Frames(engine, 1);
    }

    /// Reports a share for character i, as the areas manager does after measuring it.
    void Share(int i, float percent) {
        // Written through a reference into the manager's own entry and then raised with that
        // entry, so a listener sees the same share in the event and in the manager. It relies on
        // areaDatas having the order in which the characters were made.
        AreaData& d = areas->areaDatas[size_t(i)];
        d.areaPercentage = percent;
        areas->OnAreaSizeChanged.Raise(d);
    }
    // Finds a row by its character, since positions in uiRanks shift when a row leaves. Entries
    // whose object is gone are skipped, and a character without a row gives null, which Slot, BarX
    // and Label do not check for: call them for characters still on the board.
    UIRank* Row(int i) const {
        auto* creator = characters[size_t(i)]->GetComponent<CharacterAreaCreator>();
        for (const auto& r : board->uiRanks)
            if (r && r->rankProps.character == creator) return r.Get();
        return nullptr;
    }
    // Where the row is now, which during a glide is somewhere between two slots.
    rt::Vec2 Slot(int i) const { return Row(i)->GetComponent<rt::RectTransform>()->anchoredPosition; }
    float BarX(int i) const { return Row(i)->bg->GetComponent<rt::RectTransform>()->anchoredPosition.x; }
    std::string Label(int i) const { return Row(i)->percentageTMP->text; }
    /// The rows' names in drawing order (later ones are drawn over earlier ones).
    std::string DrawOrder() const {
        std::string s;
        for (rt::Transform* t : board->uiRanksContainer->children())
            if (UIRank* r = t->GetComponent<UIRank>()) s += r->rankProps.character->gameObject().name();
        return s;
    }
    void Eliminate(int i) {
        // Raises the event alone. The character itself is not cut or removed, so what the tests
        // see is the board's own reaction.
        engine.FindObjectOfType<RaceManager>()->OnCharacterEliminated.Raise(
            characters[size_t(i)]->GetComponent<CharacterWinLoseHandler>());
    }
    /// Display order as character names.
    std::string Order() const {
        std::string s;
        for (const auto& r : board->sortedUiRanks)
            if (r) s += r->rankProps.character->gameObject().name();
        return s;
    }
};

constexpr int kGlideFrames = 47; // 0.75 s, then the frame that snaps

} // namespace

TEST(UIRankManager, RowsSortByShareStablyAndGlideIntoTheirSlots) {
    Board b;
    ASSERT_EQ(b.board->uiRanks.size(), 4u);
    Frames(b.engine, kGlideFrames);
    EXPECT_EQ(b.Order(), "ABCD") << "equal shares keep registration order";
    // Slots go down from y = 55 in steps of 20, so the fourth is at 55 − 3 · 20 = −5.
    EXPECT_EQ(b.Slot(0), (rt::Vec2{0, 55}));
    EXPECT_EQ(b.Slot(3), (rt::Vec2{0, -5}));
    EXPECT_EQ(b.Label(0), "0.0%");
    EXPECT_EQ(b.BarX(0), -200.0f);

    b.Share(0, 10), b.Share(1, 30), b.Share(2, 30), b.Share(3, 5);
    // B and C tie at 30 and keep their registration order. The order is right straight after the
    // calls, without a frame; it is the positions that take time.
    EXPECT_EQ(b.Order(), "BCAD");
    Frames(b.engine, kGlideFrames - 1);
    EXPECT_TRUE(b.board->shouldShort) << "still gliding before the snap frame";
    Frames(b.engine, 1);
    EXPECT_FALSE(b.board->shouldShort);
    struct Case {
        int row;
        float y;
    } slots[] = {{1, 55}, {2, 35}, {0, 15}, {3, -5}};
    for (auto c : slots)
        EXPECT_EQ(b.Slot(c.row), (rt::Vec2{0, c.y})) << "row " << c.row;

    // Text with one decimal; the bar is full at 50 % and beyond.
    b.Share(0, 12.345f), b.Share(1, 60), b.Share(2, 25), b.Share(3, 0);
    // A single frame is enough because text and bar jump to their values while the rows glide.
    Frames(b.engine, 1);
    EXPECT_EQ(b.Label(0), "12.3%");
    EXPECT_EQ(b.Label(3), "0.0%");
    EXPECT_EQ(b.Label(1), "60.0%");
    // The bar's x is 200 · share / 50 − 200, capped at 0: a share of 25 gives −100, and 60 would
    // give 40 but stays at 0.
    EXPECT_FLOAT_EQ(b.BarX(1), 0.0f);
    EXPECT_FLOAT_EQ(b.BarX(2), -100.0f);
    EXPECT_FLOAT_EQ(b.BarX(3), -200.0f);
    EXPECT_FLOAT_EQ(b.BarX(0), 200.0f * 12.345f / 50.0f - 200.0f);
}

TEST(UIRankManager, ANewShareDuringAGlideRestartsItFromWhereTheRowsAre) {
    Board b(2);
    Frames(b.engine, kGlideFrames);
    b.Share(1, 20);       // B moves up from the second slot, A down
    Frames(b.engine, 18); // 0.3 s: 40 % of the way
    // 0.3 s of 0.75 s is 0.4 of the glide, at constant speed: 35 + 20 · 0.4 = 43.
    EXPECT_NEAR(b.Slot(1).y, 35 + 20 * 0.4f, 1e-3f);
    const float from = b.Slot(1).y;
    // The order does not change here, yet the glide starts over from y = 43. After another 18
    // frames the row is at 43 + 12 · 0.4 = 47.8; the first glide, had it gone on, would have
    // reached 51.
    b.Share(1, 21);
    Frames(b.engine, 18);
    EXPECT_NEAR(b.Slot(1).y, from + (55 - from) * 0.4f, 1e-3f) << "the second glide starts afresh";
    Frames(b.engine, kGlideFrames - 18);
    EXPECT_EQ(b.Slot(1), (rt::Vec2{0, 55}));
}

TEST(UIRankManager, AnEliminatedRowLeavesAndTheGapClosesAtTheNextUpdate) {
    Board b;
    b.Share(0, 40), b.Share(1, 30), b.Share(2, 20), b.Share(3, 10);
    Frames(b.engine, kGlideFrames);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    rt::Ref<UIRank> second = b.Row(1);
    b.Eliminate(1);
    Frames(b.engine, kGlideFrames);
    EXPECT_FALSE(second) << "the row's object is destroyed";
    ASSERT_EQ(b.board->uiRanks.size(), 3u);
    EXPECT_EQ(b.Slot(2), (rt::Vec2{0, 15})) << "third place keeps its slot until the next share update";

    // D's share goes from 10 to 11 and its rank stays the same. The report alone is what makes the
    // board hand out the slots again, so C and D each move up by one.
    b.Share(3, 11);
    Frames(b.engine, kGlideFrames);
    EXPECT_EQ(b.Order(), "ACD");
    EXPECT_EQ(b.Slot(0), (rt::Vec2{0, 55}));
    EXPECT_EQ(b.Slot(2), (rt::Vec2{0, 35}));
    EXPECT_EQ(b.Slot(3), (rt::Vec2{0, 15}));
}

TEST(UIRankManager, ARowMovingUpIsDrawnOverTheRowsItPasses) {
    Board b;
    b.Share(0, 10), b.Share(1, 40), b.Share(2, 30), b.Share(3, 20);
    Frames(b.engine, kGlideFrames);
    // A goes from the bottom slot at −5 to the second at 35, since 35 % falls between B's 40 and
    // C's 30.
    b.Share(0, 35); // A, the first row made, passes C and D
    EXPECT_EQ(b.Order(), "BACD");
    const std::string drawn = b.DrawOrder();
    // A later place in the string means drawn later, hence on top. A's row was made first, so
    // without a change in the drawing order it would pass underneath the others.
    EXPECT_GT(drawn.find('A'), drawn.find('C')) << drawn;
    EXPECT_GT(drawn.find('A'), drawn.find('D')) << drawn;
    Frames(b.engine, kGlideFrames / 2);
    EXPECT_GT(b.Slot(0).y, -5.0f) << "mid-glide";
    EXPECT_LT(b.Slot(0).y, 35.0f) << "mid-glide";
}

TEST(UIRankManager, AtTheEndTheRowsLeftCloseUpFromTheTopSlot) {
    // The last opponent's cut decides the level before its row leaves, as the race manager raises them.
    for (Core::State end : {Core::State::Win, Core::State::Fail}) {
        Board b(2);
        b.Share(0, 20), b.Share(1, 30);
        Frames(b.engine, kGlideFrames);
        // The state is set before the elimination. With the level decided, the gap has to close
        // without the further share report that the elimination test above needs.
        b.engine.FindObjectOfType<Core::StateHandler>()->SetState(end);
        b.Eliminate(1);
        Frames(b.engine, kGlideFrames);
        ASSERT_EQ(b.board->uiRanks.size(), 1u);
        // B led with 30, so A has to travel from the second slot at 35 up to 55.
        EXPECT_EQ(b.Slot(0), (rt::Vec2{0, 55})) << "the remaining row is in the top slot";
    }
}

TEST(UIRankManager, RowTakesTheCharacterColourKeepingTheTemplateAlpha) {
    Board b;
    UIRank* row = b.Row(2);
    // Read from the row before any colour arrives, so it is the template's alpha. The atlas colour
    // below has an alpha of 0.3, which must not reach the bar.
    const float barAlpha = row->bg->color.a;
    EXPECT_EQ(row->bg->color, (rt::Rgba{1, 1, 1, barAlpha})) << "white until the colour is chosen";

    auto atlas = testkit::MakeAtlas("blue", {0.2f, 0.4f, 0.8f, 0.3f});
    // Raised by hand on a disabled handler, and the row has its colour when the call returns.
    b.characters[2]->GetComponent<CharacterColorHandler>()->OnAtlasChoosed.Raise(atlas);
    EXPECT_EQ(row->bg->color, (rt::Rgba{0.2f, 0.4f, 0.8f, barAlpha}));
    ASSERT_TRUE(row->swatch);
    EXPECT_EQ(row->swatch->color.r, 0.2f);
    EXPECT_EQ(b.Row(1)->bg->color, (rt::Rgba{1, 1, 1, barAlpha})) << "only that character's row";
}

TEST(UIRankManager, ShareThatIsNotANumberSortsLastAndAFifthRowGetsASlotBelow) {
    Board b(5);
    // NaN compares false with every number, so a plain "greater than" would break the strict weak
    // ordering that sorting needs. A gets it first, so each later report sorts a list that already
    // contains it, and A has to end up below even E's share of 1.
    b.Share(0, NAN), b.Share(1, 5), b.Share(2, 15), b.Share(3, 10), b.Share(4, 1);
    EXPECT_EQ(b.Order(), "CDBEA");
    Frames(b.engine, kGlideFrames);
    // The fifth slot is at 55 − 4 · 20 = −25.
    EXPECT_EQ(b.Slot(0), (rt::Vec2{0, -25})) << "the slots continue 20 apart";
    EXPECT_EQ(b.Slot(4), (rt::Vec2{0, -5}));
}

/*
 * Checks the arithmetic that turns layout settings into pixels, and the text decoding and
 * measuring used to draw labels. A rectangle is placed in its parent from anchors, pivot, offset
 * and size. A placement carries the accumulated scale down to its children, and the canvas
 * supplies the root placement from the screen size and its scaler. Most expected values are worked
 * out by hand for round parent sizes, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/TestWorld.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rt {
namespace {

TEST(RectTransform, LaysOutAgainstTheParentRect) {
    const UiRect parent{{0, 0}, {1000, 2000}};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        UiRect expected;
    };
    // Size is the anchor span plus sizeDelta, and the offset moves the pivot from the anchor
    // point. For the top anchor, (500, 2000) moves down to (500, 1800), and 800×160 around it
    // gives 100 to 900 and 1720 to 1880. When stretched, the span of 1000×2000 less 100×200 leaves
    // 900×1800, which is a margin of 50 at each side and 100 at top and bottom.
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {{400, 950}, {600, 1050}}},
        {"top anchor moved down",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 0.5f},
         {0, -200},
         {800, 160},
         {{100, 1720}, {900, 1880}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {{50, 100}, {950, 1900}}},
        {"left pivot bar", {0, 1}, {0, 1}, {0, 0.5f}, {40, -120}, {400, 50}, {{40, 1855}, {440, 1905}}},
        {"bottom stretch strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {{0, 30}, {1000, 130}}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin, rt.anchorMax = c.anchorMax, rt.pivot = c.pivot,
        rt.anchoredPosition = c.pos, rt.sizeDelta = c.size;
        UiRect r = rt.RectIn(parent);
        EXPECT_EQ(r.min, c.expected.min) << c.what;
        EXPECT_EQ(r.max, c.expected.max) << c.what;
    }
}

TEST(RectTransform, ScaleActsAboutThePivotAndIsInherited) {
    UiPlacement root;
    root.local = {{0, 0}, {1000, 1000}};
    root.scaleX = root.scaleY = 0.5f; // canvas units → pixels
    RectTransform panel;
    panel.sizeDelta = {400, 200};
    panel.pivot = {0, 0};
    // The parent's centre (500, 500) plus this offset puts the pivot at (300, 400) in canvas
    // units, which is (150, 200) in pixels at 0.5. The size is 400×200 × 0.5 × 2, so the far
    // corner lands on (550, 400).
    panel.anchoredPosition = {-200, -100}; // min corner at the centre − (200, 100)
    UiPlacement p = panel.PlaceIn(root, {2, 2});
    UiRect s = p.Screen();
    EXPECT_EQ(s.min, Vec2(150, 200)) << "the pivot (min corner) stays put";
    EXPECT_EQ(s.max, Vec2(550, 400)) << "twice as large about it";

    // Left at its defaults, so this also fixes what an untouched RectTransform means.
    RectTransform child; // centred in the panel, 100 units square
    UiRect c = child.PlaceIn(p, {1, 1}).Screen();
    EXPECT_EQ(c.center(), Vec2(350, 300));
    EXPECT_EQ(c.size(), Vec2(100, 100)) << "0.5 px per unit × the panel's 2";
}

TEST(CanvasScaler, MatchesWidthHeightOrABlend) {
    CanvasScaler s; // reference 1080×1920
    struct Case {
        float w, h, match, factor;
    };
    // On the square screen the width ratio is 1080/1080 = 1 and the height ratio 1080/1920 =
    // 0.5625, so match 0 and match 1 give different factors. At 540×960 both ratios are 0.5 and
    // the match has no effect.
    const Case cases[] = {
        {1080, 1920, 0, 1}, {540, 960, 0, 0.5f},      {540, 960, 1, 0.5f},
        {1080, 1080, 0, 1}, {1080, 1080, 1, 0.5625f},
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactor(c.w, c.h), c.factor, 1e-5) << c.w << "x" << c.h << " match " << c.match;
    }
    // A blend is the geometric mean weighted by the match factor: 2^lerp(log2 wr, log2 hr, m).
    s.matchWidthOrHeight = 0.7f;
    // The two ratios are inverses here, so the result is (16/9)^-0.4, about 0.794. A plain linear
    // blend would give about 0.927 and fail.
    EXPECT_NEAR(s.ScaleFactor(1920, 1080), std::pow(1920.0f / 1080, 0.3f) * std::pow(1080.0f / 1920, 0.7f),
                1e-5);
}

TEST(Canvas, RootIsTheScreenInCanvasUnits) {
    Engine e;
    GameObject& o = e.CreateObject("Canvas");
    auto& canvas = o.AddComponent<Canvas>();
    // Matching width alone gives 540/1080 = 0.5, so the 540×960 screen measures 1080×1920 canvas
    // units.
    o.AddComponent<CanvasScaler>().matchWidthOrHeight = 0;
    UiPlacement p = canvas.RootPlacement(540, 960);
    EXPECT_EQ(p.local.size(), Vec2(1080, 1920));
    EXPECT_EQ(p.Screen().max, Vec2(540, 960));
    EXPECT_EQ(e.Get<UiSystem>().Canvases().size(), 1u);

    // A notch of 94 pixels and a home bar of 68: the root keeps clear of both at the same scale; insets that
    // leave no room are ignored.
    p = canvas.RootPlacement(540, 960, {.top = 94, .bottom = 68});
    EXPECT_EQ(p.Screen().min, Vec2(0, 68));
    EXPECT_EQ(p.Screen().max, Vec2(540, 960 - 94));
    // The factor still comes from the full screen width. Insets shrink the root's area, not the
    // size of what is drawn in it.
    EXPECT_EQ(p.scaleX, 0.5f);
    // 300 + 300 is more than the 540 pixels available, so the full screen is used.
    EXPECT_EQ(canvas.RootPlacement(540, 960, {.left = 300, .right = 300}).Screen().max, Vec2(540, 960));
    o.SetActive(false);
    EXPECT_TRUE(e.Get<UiSystem>().Canvases().empty());
}

} // namespace
} // namespace rt

namespace rt {
namespace {

TEST(Font, ReadsUtf8AndHasTheMarksTheGameShows) {
    struct Case {
        const char* text;
        char32_t first;
        size_t after;
    } cases[] = {{"A", U'A', 1},    {"\xE2\x80\x94!", U'\u2014', 3}, {"\xC3\xA9", U'\u00E9', 2},
                 {"\xFF", U'?', 1}, {"\xE2\x80", U'?', 1},           {"\xF0\x9F\x99\x82", U'\U0001F642', 4}};
    // Decode moves the index past what it consumed. Malformed input yields '?' and moves on by one
    // byte: the cut-off two-byte sequence ends at 1, not 2, so a caller's loop still makes
    // progress and picks up again at the next byte.
    for (const Case& c : cases) {
        size_t i = 0;
        EXPECT_EQ(Font::Decode(c.text, i), c.first) << c.text;
        EXPECT_EQ(i, c.after) << c.text;
    }
    std::unique_ptr<Font> font = Font::LoadDefault(testkit::ContentDir());
    ASSERT_NE(font, nullptr);
    const Font::Glyph& dash = font->GlyphOf(U'\u2014');
    const Font::Glyph& unknown = font->GlyphOf(U'?');
    EXPECT_GT(dash.advance, 0);
    // Compared with the '?' glyph so that a dash drawn as a question mark would be noticed.
    EXPECT_NE(dash.x0, unknown.x0) << "the em dash has its own glyph";
    EXPECT_TRUE(Font::Has(U'\u2014'));
    EXPECT_FALSE(Font::Has(U'\u00E9'));
    // The range 0 to 3 counts bytes and covers the dash's whole sequence. At the baked height no
    // scaling applies, so the width equals the glyph's advance.
    EXPECT_FLOAT_EQ(font->LineWidth("\xE2\x80\x94", 0, 3, font->bakedHeight), dash.advance);
}

} // namespace
} // namespace rt

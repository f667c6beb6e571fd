// The page's report for browser checks: rectangles in CSS pixels from the top left, the pause and the
// joystick.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/PageReport.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GamePause.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rt {
namespace {

// The test lays out one button on a simulated phone screen, presses the pointer, pauses the game,
// then parses the JSON text from PageReport and compares it with values worked out by hand.
// Everything is set up before the report is made, because the report reads the engine's state at
// that moment. Layout and pointer positions are in screen pixels counted from the bottom, so the
// checks cover both the division by the pixel ratio and the flipped vertical axis.
TEST(PageReport, PlacesButtonsInCssPixelsFromTheTop) {
    Engine e;
    Screen& screen = e.Get<Screen>();
    screen.width = 780, screen.height = 1688; // 390×844 CSS pixels at 2 pixels each
    GameObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>(); // by width: 780 / 1080 pixels per unit
    GameObject& corner = e.CreateObject("PauseButton", &canvas.transform());
    RectTransform& rect = corner.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
    rect.sizeDelta = {150, 150};
    corner.AddComponent<Button>();
    // The press is 1688 - 1588 = 100 pixels below the top and 100 from the left, hence a joystick
    // base of 50, 50.
    e.Get<UiSystem>().PointerDown({100, 1588});

    FrameWork work;
    for (double ms : {3.0, 9.0, 4.0})
        work.Add(ms, 1);
    e.Get<GamePause>().Pause();
    auto r = nlohmann::json::parse(PageReport(e, 2.0f, work));
    // 150 units become about 108.3 screen pixels, or 54.2 CSS pixels.
    const float side = 150 * 780.0f / 1080 / 2;
    ASSERT_EQ(r["buttons"].size(), 1u);
    EXPECT_EQ(r["buttons"][0]["name"], "PauseButton");
    auto box = r["buttons"][0]["rect"];
    EXPECT_NEAR(box[0].get<float>(), 390 - side, 1e-3);
    EXPECT_NEAR(box[1].get<float>(), 0, 1e-3);
    EXPECT_NEAR(box[2].get<float>(), 390, 1e-3);
    EXPECT_NEAR(box[3].get<float>(), side, 1e-3);
    EXPECT_EQ(r["joystick"]["base"], nlohmann::json::array({50, 50}));
    EXPECT_TRUE(r["joystick"]["active"]);
    EXPECT_TRUE(r["paused"]);
    EXPECT_EQ(r["frameWork"]["medianMs"], 4.0);
    EXPECT_EQ(r["frameWork"]["maxMs"], 9.0);
}

} // namespace
} // namespace rt

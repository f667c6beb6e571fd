/*
 * Drives the UI system the way input devices do: named presses, pointer down, move and up,
 * keyboard and gamepad vectors. It then checks what reaches the button's click event and the
 * joystick. Pointer and key state set on the UI system reaches the joystick component only when
 * FeedJoysticks runs, so each stick check feeds first and reads afterwards. Clicks need no such
 * step and are counted through a subscriber that the fixture adds.
 */
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiSystem.h"

namespace rt {
namespace {

/// A 1080×1920 screen with a canvas holding one 200×100 button at the centre, and a joystick.
struct UiFixture : ::testing::Test {
    // Must stay the first member: the references below are initialised from it in declaration
    // order.
    Engine e;
    GameObject& canvas = e.CreateObject("Canvas");
    GameObject& button = e.CreateObject("StartButton", &canvas.transform());
    Button* b = nullptr;
    Joystick* joy = nullptr;
    UiSystem& ui = e.Get<UiSystem>();
    int clicks = 0;

    void SetUp() override {
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasScaler>();
        button.AddComponent<RectTransform>().sizeDelta = {200, 100};
        b = &button.AddComponent<Button>();
        b->onClick.Subscribe(nullptr, [this] { ++clicks; });
        joy = &e.CreateObject("Joystick").AddComponent<Joystick>();
    }
};

TEST_F(UiFixture, PressByNameRunsOnlyActiveInteractableButtons) {
    EXPECT_TRUE(ui.PressButton("StartButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.PressButton("NoSuchButton"));
    // The name still resolves here, so the refusal comes from the flag alone. It is restored
    // before the object is deactivated, so that the two conditions are tested separately.
    b->interactable = false;
    EXPECT_FALSE(ui.PressButton("StartButton"));
    b->interactable = true;
    button.SetActive(false);
    EXPECT_FALSE(ui.PressButton("StartButton"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, PointerClicksWhenItComesUpOverTheSameButton) {
    // The button covers x 440 to 640 and y 910 to 1010, so y = 1200 is well clear of it.
    const Vec2 centre{540, 960}, outside{540, 1200};
    ui.PointerDown(centre);
    EXPECT_TRUE(b->isPressed()) << "press feedback while held";
    EXPECT_FALSE(ui.joystickActive()) << "a press on a button does not move the character";
    ui.PointerUp(centre);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);

    ui.PointerDown(centre);
    ui.PointerUp(outside); // slid off: no click
    EXPECT_EQ(clicks, 1);

    ui.PointerDown(outside);
    EXPECT_TRUE(ui.joystickActive());
    ui.PointerUp(outside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ScaledButtonHitsItsScaledRect) {
    button.transform().SetLocalScale({2, 2, 1});
    // Scale 2 makes the 200 wide button 400 wide, reaching 200 either side of x = 540. An offset
    // of 150 hits only because of the scale (unscaled, the reach is 100), and 250 still misses.
    EXPECT_EQ(ui.HitButton({540 + 150, 960}), b) << "inside the doubled width";
    EXPECT_EQ(ui.HitButton({540 + 250, 960}), nullptr);
}

TEST_F(UiFixture, FloatingJoystickDeadZoneSnappingAndReach) {
    joy->deadZone = 0.1f;
    const float r = ui.widget.radius; // pixels: the canvas is at scale 1 on 1080×1920
    const Vec2 base{300, 300};
    ui.PointerDown(base);
    EXPECT_EQ(ui.joystickBase(), base) << "the base appears where the pointer went down";

    ui.PointerMove(base + Vec2{r * 0.05f, 0});
    ui.FeedJoysticks();
    EXPECT_EQ(joy->Direction(), Vec2(0, 0)) << "inside the dead zone";

    // This offset is about 0.54 of the radius long, so it is inside the rim and each axis reads as
    // its plain fraction of the radius.
    ui.PointerMove(base + Vec2{r * 0.5f, r * 0.2f});
    ui.FeedJoysticks();
    EXPECT_NEAR(joy->Horizontal(), 0.5f, 1e-5);
    EXPECT_NEAR(joy->Vertical(), 0.2f, 1e-5);
    // Takes effect on the next read of the axis, with no new feed: 0.5 becomes 1 while the raw
    // input is unchanged.
    joy->snapX = true;
    EXPECT_EQ(joy->Horizontal(), 1.0f) << "snapped";
    EXPECT_NEAR(joy->Vertical(), 0.2f, 1e-5) << "the other axis is not";

    // Three radii down is cut back to one, so the knob sits at the rim and the axis reads -1
    // rather than -3.
    ui.PointerMove(base + Vec2{0, -3 * r});
    ui.FeedJoysticks();
    EXPECT_EQ(ui.joystickKnob(), base + Vec2(0, -r)) << "the knob stays on the base's rim";
    EXPECT_NEAR(joy->Vertical(), -1.0f, 1e-5);

    ui.PointerUp(base);
    ui.FeedJoysticks();
    EXPECT_EQ(joy->RawInput(), Vec2(0, 0)) << "letting go centres the stick";
}

TEST_F(UiFixture, KeysFeedTheStickAndIdleDevicesLeaveScriptValuesAlone) {
    joy->SetInput({0.3f, 0.4f}); // as an input script would
    ui.FeedJoysticks();
    EXPECT_EQ(joy->RawInput(), Vec2(0.3f, 0.4f)) << "no device moved";
    ui.SetKeyboard({1, 0});
    ui.FeedJoysticks();
    EXPECT_EQ(joy->RawInput(), Vec2(1, 0));
    ui.SetKeyboard({0, 0});
    ui.FeedJoysticks();
    EXPECT_EQ(joy->RawInput(), Vec2(0, 0)) << "releasing the key stops";
    // The script's value is set after one feed with the gamepad at 0.05, and the next feed must
    // not overwrite it even though the vector isn't exactly zero.
    ui.SetGamepad({0.05f, 0.05f});
    ui.FeedJoysticks();
    joy->SetInput({0.3f, 0.4f});
    ui.FeedJoysticks();
    EXPECT_EQ(joy->RawInput(), Vec2(0.3f, 0.4f)) << "a resting stick counts as idle";
}

TEST_F(UiFixture, ContentBindingsRunOnTheirTargetBeforeCodeSubscribers) {
    // The action is registered once per process through a static, so its lambda can't hold this
    // run's local vector. It goes through this pointer, which is set anew each time the test runs.
    static std::vector<std::string>* log = nullptr;
    std::vector<std::string> calls;
    log = &calls;
    static const bool registered = UiActions::Register(
        "Test.Record", [](GameObject& target) { log->push_back("action on " + target.name()); });
    (void)registered;
    GameObject& panel = e.CreateObject("Panel");
    b->bindings.push_back({&panel.transform(), "Test.Record"});
    // The fixture's own subscriber runs on the press too, but it only raises the click count, so
    // two entries are expected in the list.
    b->onClick.Subscribe(nullptr, [&] { calls.push_back("code"); });
    ui.PressButton("StartButton");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "action on Panel");
    EXPECT_EQ(calls[1], "code");

    // A destroyed target is skipped.
    calls.clear();
    // The binding stays in the button's list with its target gone. The press must pass over it and
    // still reach the code subscriber.
    e.Destroy(panel);
    ui.PressButton("StartButton");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "code");
}

} // namespace
} // namespace rt

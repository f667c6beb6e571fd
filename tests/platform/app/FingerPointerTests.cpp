// Fingers to the UI's pointer: the first finger steers, a second one does not disturb it, and takes over when
// the first lifts; after a pause the fingers that were down are forgotten.

#include <gtest/gtest.h>

#include "platform/app/FingerPointer.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rt {
namespace {

TEST(FingerPointer, TheFirstFingerSteersAndTheNextTakesOver) {
    Engine engine;
    UiSystem& ui = engine.Get<UiSystem>();
    FingerPointer fingers;
    fingers.Down(7, {100, 100}, ui);
    fingers.Move(7, {160, 100}, ui);
    ASSERT_TRUE(ui.joystickActive());
    EXPECT_EQ(ui.joystickBase(), Vec2(100, 100));

    // A second finger comes down and moves: nothing changes.
    fingers.Down(9, {400, 600}, ui);
    fingers.Move(9, {420, 650}, ui);
    EXPECT_EQ(ui.joystickBase(), Vec2(100, 100));
    EXPECT_EQ(ui.joystickKnob(), Vec2(160, 100));

    // The first lifts: the second holds the joystick where it is now, and steers it.
    fingers.Up(7, {160, 100}, ui);
    ASSERT_TRUE(ui.joystickActive());
    EXPECT_EQ(ui.joystickBase(), Vec2(420, 650));
    fingers.Move(9, {420, 700}, ui);
    EXPECT_EQ(ui.joystickKnob(), Vec2(420, 700));

    // A finger that lifts without being the pointer, or one never seen, changes nothing.
    fingers.Down(3, {10, 10}, ui);
    fingers.Up(3, {10, 10}, ui);
    fingers.Up(42, {0, 0}, ui);
    EXPECT_EQ(ui.joystickBase(), Vec2(420, 650));
    fingers.Up(9, {420, 700}, ui);
    EXPECT_FALSE(ui.joystickActive());
    EXPECT_FALSE(fingers.holding());
}

TEST(FingerPointer, FingersDownAtAPauseAreForgotten) {
    Engine engine;
    UiSystem& ui = engine.Get<UiSystem>();
    FingerPointer fingers;
    fingers.Down(1, {100, 100}, ui);
    fingers.Move(1, {150, 100}, ui);
    ui.CancelPointer();
    fingers.Forget();
    // The old finger's moves and lift go nowhere; a new finger is the pointer at once.
    fingers.Move(1, {300, 100}, ui);
    EXPECT_FALSE(ui.joystickActive());
    fingers.Down(2, {500, 500}, ui);
    EXPECT_EQ(ui.joystickBase(), Vec2(500, 500));
    fingers.Up(1, {300, 100}, ui);
    EXPECT_TRUE(ui.joystickActive());
}

} // namespace
} // namespace rt

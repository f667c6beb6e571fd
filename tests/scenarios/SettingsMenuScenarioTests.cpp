// The settings menu of a level, pressed through its buttons as a player would: each switch is stored, acts
// at once, and is there again when the game is started anew on the same settings file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/Frames.h"
#include "common/TempFolder.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/characters/EnemyMovement.h"
#include "game/core/StateHandler.h"
#include "game/settings/SettingsMenu.h"
#include "platform/app/Session.h"
#include "platform/audio/Audio.h"
#include "platform/render/Screen.h"
#include "platform/runtime/GamePause.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Orvo;

namespace {

namespace fs = std::filesystem;

// Runs the game headless on a given settings file and works its settings menu by button name or by
// a tap on the screen. The tests then compare three views of each switch: the number stored, the
// label shown, and the effect in the services or the level. Each press or tap is followed by two
// frames, so checks read the state after the game has stepped. A second run on the same path gets
// a session of its own, which is how the tests stand in for a restart.
struct MenuRun {
    std::unique_ptr<rt::Session> session;

    // Seed and level are fixed so that counts such as the three opponents can be compared between
    // runs. A failed start is only reported, not stopped on, because the ASSERT_ macros cannot be
    // used in a constructor.
    explicit MenuRun(const fs::path& settings) {
        rt::AppOptions o = testkit::HeadlessOptions();
        o.seed = 3;
        o.level = 0;
        o.settingsFile = settings.string();
        session = std::make_unique<rt::Session>(o);
        std::string error;
        EXPECT_TRUE(session->Start(error)) << error;
        Frames(3);
    }
    rt::Engine& engine() { return session->engine(); }
    void Frames(int n) { testkit::Frames(*session, n); }
    void Press(const std::string& button) {
        EXPECT_TRUE(session->PressButton(button)) << button;
        Frames(2);
    }
    // Looked up on every call rather than kept, because closing the menu can reload the level.
    SettingsMenu& Menu() { return *engine().FindObjectOfType<SettingsMenu>(); }
    // `row` is the object's name under the panel: "Sound" reads
    // /Canvas/Settings/Panel/Sound/Label. A missing row gives an empty string, so the caller's
    // comparison fails.
    std::string Label(const std::string& row) {
        rt::GameObject* o = engine().FindByPath("/Canvas/Settings/Panel/" + row + "/Label");
        return o ? o->GetComponent<rt::Text>()->text : "";
    }
    std::string StartPanelOpponents() {
        rt::GameObject* o = engine().FindByPath("/Canvas/StartPanel/OpponentsButton/Label");
        return o ? o->GetComponent<rt::Text>()->text : "";
    }
    int Opponents() { return int(engine().FindObjectsOfType<Actions::Movement::EnemyMovement>().size()); }
    // The fallback of −1 keeps a key that was not stored apart from a stored 0.
    int Stored(const char* key) { return engine().Get<rt::Services>().settings().GetInt(key, -1); }
    /// A finger's tap at the centre of the object at `path`, as the screen shows it now.
    void Tap(const std::string& path) {
        rt::UiSystem& ui = engine().Get<rt::UiSystem>();
        const rt::Screen& screen = engine().Get<rt::Screen>();
        rt::GameObject* target = engine().FindByPath(path);
        // ASSERT_ leaves only this method; the calling test goes on to its next check.
        ASSERT_NE(target, nullptr) << path;
        std::optional<rt::Vec2> centre;
        // The walk hands over each placement, and only the target's is kept. A rectangle from
        // (100, 200) to (300, 260) gives the centre (200, 230). If the walk does not come to the
        // target, `centre` stays empty.
        ui.Walk(float(screen.width), float(screen.height),
                [&](rt::GameObject& o, const rt::UiPlacement& p, auto&) {
                    rt::UiRect r = p.Screen();
                    if (&o == target) centre = (r.min + r.max) * 0.5f;
                });
        ASSERT_TRUE(centre) << path << " is not shown";
        ui.PointerDown(*centre);
        ui.PointerUp(*centre);
        Frames(2);
    }
};

TEST(SettingsMenuScenario, SwitchesActAtOnceAndSurviveARestartOfTheGame) {
    // Declared outside both blocks so that the settings file outlasts the first run.
    testkit::TempFolder folder{"lassoland-settings-menu"};
    fs::path settings = folder.path / "settings.json";
    {
        MenuRun run(settings);
        EXPECT_FALSE(run.Menu().IsOpen());
        EXPECT_EQ(run.Opponents(), 3);
        run.Press("GearButton");
        ASSERT_TRUE(run.Menu().IsOpen());
        EXPECT_EQ(run.Label("Sound"), "SOUND: ON");

        run.Press("Sound");
        run.Press("Haptics");
        EXPECT_EQ(run.Label("Sound"), "SOUND: OFF");
        EXPECT_EQ(run.Label("Haptics"), "HAPTICS: OFF");
        EXPECT_TRUE(run.engine().Get<rt::Audio>().IsMuted());
        EXPECT_FALSE(run.engine().Get<rt::Services>().haptics().IsEnabled());
        EXPECT_TRUE(run.Menu().IsOpen()) << "the menu stays open while switching";

        // The opponents switch is the stored one the start panel's control flips; flipped twice it is as
        // before, and nothing reloads.
        run.Press("Opponents");
        run.Press("Opponents");
        EXPECT_EQ(run.Label("Opponents"), "OPPONENTS: ON");
        run.Press("Done");
        EXPECT_EQ(run.Opponents(), 3);
        EXPECT_EQ(run.StartPanelOpponents(), "OPPONENTS: ON");
        // Flipped once: the menu stays open, and closing it reloads the level without them, the start
        // panel's control showing the same.
        run.Press("GearButton");
        run.Press("Opponents");
        // This number runs opposite to the label: 1 goes with OPPONENTS: OFF, whereas for "sound"
        // 1 goes with sound on.
        EXPECT_EQ(run.Stored("aiAvailable"), 1);
        EXPECT_EQ(run.Label("Opponents"), "OPPONENTS: OFF");
        EXPECT_TRUE(run.Menu().IsOpen());
        run.Press("Done");
        EXPECT_EQ(run.Opponents(), 0);
        EXPECT_EQ(run.StartPanelOpponents(), "OPPONENTS: OFF");
        EXPECT_FALSE(run.engine().Get<rt::Services>().haptics().IsEnabled())
            << "the reload's haptics switch-on gives way to the player's choice";
        run.Press("GearButton");
        EXPECT_EQ(run.Label("Opponents"), "OPPONENTS: OFF");
        run.Press("Backdrop");
        EXPECT_FALSE(run.Menu().IsOpen());
        EXPECT_EQ(Core::StateHandler::Instance()->GetCurrentState(), Core::State::Start)
            << "a tap on the menu does not reach the start control below it";
    }
    {
        // The first session has ended with its block. Nothing is pressed before these three
        // checks, so they show what the start itself takes from the file.
        MenuRun again(settings);
        EXPECT_TRUE(again.engine().Get<rt::Audio>().IsMuted());
        EXPECT_FALSE(again.engine().Get<rt::Services>().haptics().IsEnabled());
        EXPECT_EQ(again.Opponents(), 0);
        again.Press("GearButton");
        EXPECT_EQ(again.Label("Sound"), "SOUND: OFF");
        EXPECT_EQ(again.Label("Haptics"), "HAPTICS: OFF");
        EXPECT_EQ(again.Label("Opponents"), "OPPONENTS: OFF");
        // The start panel's own control flips the same switch the menu shows.
        again.Press("Done");
        // Unlike the menu's switch, which waits for the menu to close, this control brings the
        // three opponents back without a further press.
        again.Press("OpponentsButton");
        EXPECT_EQ(again.Opponents(), 3);
        again.Press("GearButton");
        EXPECT_EQ(again.Label("Opponents"), "OPPONENTS: ON");
        again.Press("Sound");
        again.Press("Done");
        EXPECT_FALSE(again.engine().Get<rt::Audio>().IsMuted());
        EXPECT_EQ(again.Stored("sound"), 1);
    }
}

// Uses taps by position once play has begun, since the question is which of the overlapping
// controls receives the touch.
TEST(SettingsMenuScenario, TheGearOfThePauseOverlayOpensTheMenuAndTheGameStaysPaused) {
    testkit::TempFolder folder{"lassoland-settings-pause"};
    fs::path settings = folder.path / "settings.json";
    MenuRun run(settings);
    run.Press("StartButton");
    run.Frames(30);
    run.Tap("/Canvas/PausePanel/PauseButton");
    rt::GamePause& pause = run.engine().Get<rt::GamePause>();
    // Stops the test here if the pause did not take, as the later checks that the game is still
    // paused would mean nothing.
    ASSERT_TRUE(pause.paused());
    run.Tap("/Canvas/PausePanel/Overlay/GearButton");
    EXPECT_TRUE(run.Menu().IsOpen());
    EXPECT_TRUE(pause.paused()) << "the tap on the gear is not the overlay's resume";
    run.Tap("/Canvas/Settings/Panel/Sound");
    EXPECT_EQ(run.Stored("sound"), 0);
    run.Tap("/Canvas/Settings/Panel/Done");
    EXPECT_FALSE(run.Menu().IsOpen());
    EXPECT_TRUE(pause.paused()) << "back on the pause overlay";
}

} // namespace

// The level HUD panels: which panel each game state shows, the start button, the finish banner and text,
// the level number and the restart buttons.

#include <gtest/gtest.h>

#include "common/Frames.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/core/StateHandler.h"
#include "game/hud/UIAnimatedTextPopUp.h"
#include "game/hud/UIFadeIn.h"
#include "game/hud/UIFadeOut.h"
#include "game/hud/UILevelFinishBanner.h"
#include "game/hud/UILevelFinishText.h"
#include "game/hud/UILevelStart.h"
#include "game/hud/UILevelText.h"
#include "game/hud/UIPanelSwitcher.h"
#include "game/hud/UIRestartButton.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

using testkit::Frames;

using namespace Orvo;
using Core::State;
using Core::StateHandler;
using Save::SaveSystem;

namespace {

/// A level scene holding the managers and the two panels, wired as the level scenes wire them.
struct Hud {
    rt::Engine engine{3};
    // Counts runs of the scene builder: 1 after the constructor, so 2 proves that a restart loaded
    // the level again.
    int builds = 0;
    // Build sets these pointers anew on each load. After a restart read them through the Hud, not
    // from a copy taken before it.
    UIPanelSwitcher* switcher = nullptr;
    UILevelStart* start = nullptr;
    rt::GameObject* finish = nullptr;
    rt::Button* startButton = nullptr;
    rt::Image* overlay = nullptr;
    rt::Text* popUp = nullptr;
    rt::Text* levelText = nullptr;
    UILevelFinishBanner* banner = nullptr;
    rt::Text* finishText = nullptr;

    explicit Hud(int storedLevel = 0, float bannerY = 10) {
        // The order matters: the memory settings go in first so that the level is stored there,
        // and the level is stored before the scene loads because the level text shows it as soon
        // as loading is done.
        engine.Get<rt::Services>().SetSettings(rt::MakeMemorySettings());
        SaveSystem::SetLevel(storedLevel);
        // The builder runs again on a restart, long after this constructor has returned, hence
        // bannerY is captured by value. It also holds `this`, so a Hud must stay at its address.
        engine.SetSceneBuilder([this, bannerY](rt::Engine&, int) { Build(bannerY); });
        engine.LoadSceneNow(1);
    }

    template <class T> static T& Ui(rt::GameObject& o) {
        o.AddComponent<rt::RectTransform>();
        return o.AddComponent<T>();
    }

    void Build(float bannerY) {
        ++builds;
        rt::Engine& e = engine;
        e.CreateObject("Managers").AddComponent<StateHandler>();
        e.CreateObject("Services").AddComponent<Core::GameManager>();
        rt::GameObject& canvas = e.CreateObject("Canvas");

        rt::GameObject& startPanel = e.CreateObject("StartPanel", &canvas.transform());
        rt::GameObject& ov = e.CreateObject("Overlay", &startPanel.transform());
        overlay = &Ui<rt::Image>(ov);
        // Starts at 0.4 and fades to the 0 set below, so a fade that did not run is visible in the
        // alpha.
        overlay->color = {0, 0, 0, 0.4f};
        UIFadeOut& fade = ov.AddComponent<UIFadeOut>();
        fade.fadeOutAlpha = 0;
        rt::GameObject& lt = e.CreateObject("LevelText", &startPanel.transform());
        levelText = &Ui<rt::Text>(lt);
        lt.AddComponent<UILevelText>();
        rt::GameObject& pop = e.CreateObject("PopUpText", &startPanel.transform());
        popUp = &Ui<rt::Text>(pop);
        UIAnimatedTextPopUp& popper = pop.AddComponent<UIAnimatedTextPopUp>();
        rt::GameObject& sb = e.CreateObject("StartButton", &startPanel.transform());
        startButton = &Ui<rt::Button>(sb);
        start = &startPanel.AddComponent<UILevelStart>();
        start->panelFadeOut = &fade;
        start->textPopUp = &popper;
        start->levelText = levelText;
        start->startButton = startButton;
        // One press does two things: it closes the pieces of the start panel and moves the state
        // on to Gameplay. Both bindings name the start panel as their target, although the
        // StateHandler sits on the Managers object.
        startButton->bindings.push_back({&startPanel.transform(), "UILevelStart.Disable"});
        startButton->bindings.push_back({&startPanel.transform(), "StateHandler.NextState"});

        finish = &e.CreateObject("FinishPanel", &canvas.transform());
        // Deactivated before its children are made, so the banner and the text first become active
        // when the switcher opens the panel with an outcome already set.
        finish->SetActive(false);
        rt::GameObject& b = e.CreateObject("Banner", &finish->transform());
        Ui<rt::Image>(b).fillAmount = 0;
        // The x of 3 is there to show that a fail moves the banner vertically and leaves x alone.
        b.GetComponent<rt::RectTransform>()->anchoredPosition = {3, bannerY};
        banner = &b.AddComponent<UILevelFinishBanner>();
        banner->winColor = {0, 1, 0, 1};
        banner->failColor = {1, 0, 0, 1};
        rt::GameObject& ft = e.CreateObject("FinishText", &finish->transform());
        finishText = &Ui<rt::Text>(ft);
        // A text that neither outcome writes, so a finish text that was not set cannot pass for
        // one that was.
        finishText->text = "unchanged";
        ft.AddComponent<UILevelFinishText>();

        switcher = &canvas.AddComponent<UIPanelSwitcher>();
        switcher->levelStart = start;
        switcher->levelWinFail = &finish->transform();
    }

    StateHandler& state() { return *StateHandler::Instance(); }
    // activeSelf is the panel's own flag. The canvas above it stays active in these tests, so the
    // flag tells whether the panel is shown.
    bool startShown() const { return start->gameObject().activeSelf(); }
    bool finishShown() const { return finish->activeSelf(); }
    rt::Vec2 bannerPosition() const { return banner->GetComponent<rt::RectTransform>()->anchoredPosition; }
};

} // namespace

TEST(UIPanelSwitcher, EachStateShowsItsPanel) {
    Hud h;
    Frames(h.engine, 1);
    EXPECT_TRUE(h.startShown());
    EXPECT_FALSE(h.finishShown());

    struct Case {
        State state;
        bool start, finish;
    } cases[] = {{State::Gameplay, false, false},
                 {State::Win, false, true},
                 {State::Start, true, false},
                 {State::Fail, false, true},
                 {State::Gameplay, false, false}};
    // The rows run in sequence on one scene, so each also tests the change from the row above it:
    // Win to Start has to close the finish panel as well as open the start panel, and Gameplay is
    // entered once from Start and once from Fail.
    for (auto c : cases) {
        h.state().SetState(c.state);
        EXPECT_EQ(h.startShown(), c.start) << Core::StateName(c.state);
        EXPECT_EQ(h.finishShown(), c.finish) << Core::StateName(c.state);
    }
}

TEST(UIPanelSwitcher, DisabledSwitcherNoLongerFollowsTheState) {
    Hud h;
    Frames(h.engine, 1);
    h.switcher->SetEnabled(false);
    h.state().SetState(State::Win);
    EXPECT_FALSE(h.finishShown());
    h.switcher->SetEnabled(true);
    // The Win that arrived while the switcher was off is not expected to be caught up on; the test
    // asks that the next change is followed again.
    h.state().SetState(State::Fail);
    EXPECT_TRUE(h.finishShown());
}

TEST(UILevelStart, StartButtonClosesThePanelAndStartsTheLevel) {
    Hud h;
    Frames(h.engine, 1);
    // Everything below depends on this press, so a refused one ends the test here.
    ASSERT_TRUE(h.startButton->Press());
    EXPECT_EQ(h.state().GetCurrentState(), State::Gameplay);
    // The button and the level text are switched off themselves, apart from the panel that holds
    // them. This is what keeps the button dead once the panel is opened again below.
    EXPECT_FALSE(h.startButton->gameObject().activeSelf());
    EXPECT_FALSE(h.levelText->gameObject().activeSelf());
    EXPECT_FALSE(h.startShown()) << "Start -> Gameplay hides both panels";
    EXPECT_FALSE(h.finishShown());

    // The overlay fades and the pop-up text, pressed while still springing out, shrinks away.
    Frames(h.engine, 40);
    // The panel has been hidden for all 40 frames and the overlay still got from 0.4 to 0, so
    // hiding the panel must not stop its fade or the pop-up's shrinking.
    EXPECT_FLOAT_EQ(h.overlay->color.a, 0.0f) << "the overlay's own fade-out values";
    EXPECT_EQ(h.popUp->transform().localScale(), (rt::Vec3{0, 0, 0}));
    // Opening the panel again leaves the button's own inactive flag as the thing that refuses the
    // press.
    h.start->gameObject().SetActive(true);
    EXPECT_FALSE(h.startButton->Press()) << "the hidden button cannot start the level again";
}

TEST(UILevelText, ShowsTheStoredCounterPlusOne) {
    for (auto [stored, shown] : {std::pair{0, "LEVEL 1"}, {4, "LEVEL 5"}}) {
        Hud h(stored);
        // No frame has run: the text has to be right as soon as the scene is loaded.
        EXPECT_EQ(h.levelText->text, shown);
    }
}

TEST(UILevelFinish, TextAndBannerFollowTheOutcome) {
    Hud h;
    Frames(h.engine, 1);
    // The checks follow each SetState without a frame in between, so panel, text, colour and
    // position must all change within the call.
    h.state().SetState(State::Win);
    EXPECT_EQ(h.finishText->text, "LEVEL\nCOMPLETED!");
    EXPECT_EQ(h.banner->bannerImage->color, (rt::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(h.bannerPosition(), (rt::Vec2{3, 10})) << "a win leaves the banner where it is";

    // Every opening in Fail doubles the vertical offset: Fail set twice, twice doubled.
    h.state().SetState(State::Fail);
    EXPECT_EQ(h.finishText->text, "LEVEL\nFAILED!");
    EXPECT_EQ(h.banner->bannerImage->color, (rt::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(h.bannerPosition(), (rt::Vec2{3, 20}));
    // Setting the state it is already in must not be skipped: the panel opens again and the offset
    // goes from 20 to 40.
    h.state().SetState(State::Fail);
    EXPECT_EQ(h.bannerPosition(), (rt::Vec2{3, 40}));

    // The fill approaches full exponentially: 1 − (1 − 5/60)^n after n frames.
    Frames(h.engine, 30);
    // No frame ran during the state changes above, so the fill starts from 0 and n is 30.
    // (11/12)^30 is about 0.074, which puts the fill near 0.926.
    EXPECT_NEAR(h.banner->bannerImage->fillAmount, 1.0f - std::pow(1.0f - 5.0f / 60.0f, 30.0f), 1e-4f);
    EXPECT_LT(h.banner->bannerImage->fillAmount, 1.0f);
}

TEST(UIRestartButton, AdvancesTheCounterAsFlaggedAndReloadsTheLevel) {
    struct Case {
        const char* name;
        bool saveLevel, isEndButton, isToggleAI;
        State state;
        // Both values are expected after a start at level 5 with the switch at 0. saveLevel adds
        // one whatever the outcome and isEndButton adds one after a win but none after a fail, so
        // both flags after a win give 5 + 1 + 1 = 7. isToggleAI flips the switch and leaves the
        // level alone.
        int levelAfter, aiAfter;
    } cases[] = {
        {"next and end after a win", true, true, false, State::Win, 7, 0},
        {"end after a win", false, true, false, State::Win, 6, 0},
        {"end after a fail", false, true, false, State::Fail, 5, 0},
        {"next after a fail", true, false, false, State::Fail, 6, 0},
        {"plain retry", false, false, false, State::Win, 5, 0},
        {"opponents switch", false, false, true, State::Fail, 5, 1},
    };
    for (const auto& c : cases) {
        // A new Hud brings new memory settings, so no level or switch value carries over from the
        // row before.
        Hud h(5);
        Frames(h.engine, 1);
        h.state().SetState(c.state);
        rt::GameObject& o = h.engine.CreateObject("Button");
        UIRestartButton& b = o.AddComponent<UIRestartButton>();
        b.saveLevel = c.saveLevel, b.isEndButton = c.isEndButton, b.isToggleAI = c.isToggleAI;
        // The action is looked up by its name and called with the object that owns the component,
        // so this object needs no rt::Button.
        const rt::UiActions::Action* action = rt::UiActions::Find("UIRestartButton.Restart");
        ASSERT_NE(action, nullptr);
        (*action)(o);
        // The stored values are checked before a frame runs and the reload after one: the counter
        // has to be saved by the time the level is built again.
        EXPECT_EQ(SaveSystem::Level(), c.levelAfter) << c.name;
        EXPECT_EQ(SaveSystem::AIToggle(), c.aiAfter) << c.name;
        Frames(h.engine, 1);
        EXPECT_EQ(h.builds, 2) << c.name << ": the level scene is built again";
        EXPECT_EQ(h.engine.activeScene(), 1) << c.name;
        EXPECT_EQ(h.state().GetCurrentState(), State::Start) << c.name;
        // h.levelText now belongs to the scene built by the restart, so a stored 7 must read
        // "LEVEL 8".
        EXPECT_EQ(h.levelText->text, "LEVEL " + std::to_string(c.levelAfter + 1)) << c.name;
    }
}

TEST(UIFades, FadeInOnEnableAndOnRequestFadeOutOnlyOnRequest) {
    Hud h;
    rt::GameObject& o = h.engine.CreateObject("Dim");
    // Kept inactive until both fades have their target alpha, because the fade-in starts when the
    // object is enabled.
    o.SetActive(false);
    rt::Image& img = Hud::Ui<rt::Image>(o);
    img.color = {0, 0, 0, 0};
    UIFadeIn& in = o.AddComponent<UIFadeIn>();
    in.fadeInAlpha = 0.5f;
    UIFadeOut& out = o.AddComponent<UIFadeOut>();
    out.fadeOutAlpha = 0.1f;
    o.SetActive(true);
    Frames(h.engine, 20);
    EXPECT_FLOAT_EQ(img.color.a, 0.5f);
    // Enabling again runs the fade-in from 0.5 to 0.5, which changes nothing. Had the fade-out
    // reacted as well, the alpha would have moved towards 0.1.
    o.SetActive(false);
    o.SetActive(true);
    Frames(h.engine, 20);
    EXPECT_FLOAT_EQ(img.color.a, 0.5f) << "enabling the fade-out does nothing by itself";
    (*rt::UiActions::Find("UIFadeOut.FadeOut"))(o);
    Frames(h.engine, 20);
    EXPECT_FLOAT_EQ(img.color.a, 0.1f);
    (*rt::UiActions::Find("UIFadeIn.FadeIn"))(o);
    Frames(h.engine, 20);
    EXPECT_FLOAT_EQ(img.color.a, 0.5f);
}

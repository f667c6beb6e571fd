#!/usr/bin/env python3
"""Writes the level HUD: the "Canvas" object of content/scenes/level1..3.json (joystick, rank board, start and
finish panels, the settings menu and its gear button), the "GameSounds" object of each scene, the rank-row
template content/templates/rank_row.json and the gear icon content/textures/gear.png. Only those two objects of
each scene are replaced; every other object is written back unchanged.

Layout is for the portrait 1080x1920 reference canvas (y up; anchors are fractions of the parent)."""

import json
import math
import os

import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

WHITE = "#ffffff"
INK = "#1b2238"          # dark text on light buttons
WIN = "#35c46aff"        # banner after a win
FAIL = "#e5484dff"       # banner after a fail
NEXT_BG = "#ffd23fff"    # primary button
RETRY_BG = "#eef1f6ff"   # secondary button
# Height of the small buttons: at least 44 CSS pixels on a phone held either way (a landscape phone shows the
# reference canvas at about 0.31 CSS pixels a unit).
TOUCH = 150


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    anchor_max = anchor_max or anchor_min
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return rect((0, 0), (1, 1), (0, 0))


def image(color, **extra):
    c = {"type": "Image", "color": color}
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="Center", outline=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "outline": outline}


def obj(name, components, children=None, **extra):
    o = {"name": name, "components": components}
    o.update(extra)
    if children:
        o["children"] = children
    return o


def pill_caps(color, height):
    """Round ends for a rectangle `height` tall (its own image is the middle)."""
    return [obj("CapL", [rect((0, 0.5), size=(height, height)), image(color, round=True, raycastTarget=False)]),
            obj("CapR", [rect((1, 0.5), size=(height, height)), image(color, round=True, raycastTarget=False)])]


def pill_button(name, label, color, label_color, anchor, size, bindings, restart=None, pos=(0, 0)):
    w, h = size
    children = pill_caps(color, h) + [
        obj("Label", [full(), text(label, int(h * 0.5), label_color, outline=False)])]
    components = [rect(anchor, size=(w - h, h), pos=pos), image(color), {"type": "Button", "onClick": bindings}]
    if restart is not None:
        components.append(dict({"type": "UIRestartButton"}, **restart))
    return obj(name, components, children)


SETTINGS = "/Canvas/Settings"


def gear_button(name, anchor, pos):
    """A round button with the gear icon that opens the settings menu."""
    return obj(name, [rect(anchor, size=(TOUCH, TOUCH), pos=pos), image("#0b102080", round=True),
                      {"type": "Button", "onClick": [{"target": {"object": SETTINGS}, "action": "SettingsMenu.Open"}]}],
               [obj("Icon", [rect(size=(110, 110)), image(WHITE, sprite="textures/gear.png", raycastTarget=False)])])


def settings_menu():
    """The menu: a dimmed backdrop (a tap on it closes the menu and reaches nothing below), a card with one
    switch a row, and a DONE button. Hidden until a gear opens it."""
    def switch(name, label, action, y):
        return pill_button(name, label, RETRY_BG, INK, (0.5, 0.5), (720, TOUCH),
                           [{"target": {"object": SETTINGS}, "action": action}], pos=(0, y))

    return obj("Settings", [full(), {"type": "SettingsMenu", "panel": {"object": SETTINGS + "/Panel"},
                                     "soundText": {"object": SETTINGS + "/Panel/Sound/Label"},
                                     "hapticsText": {"object": SETTINGS + "/Panel/Haptics/Label"},
                                     "opponentsText": {"object": SETTINGS + "/Panel/Opponents/Label"}}], [
        obj("Panel", [full()], [
            obj("Backdrop", [full(), image("#0b1020b8"),
                             {"type": "Button", "pressedScale": 1,
                              "onClick": [{"target": {"object": SETTINGS}, "action": "SettingsMenu.Close"}]}]),
            obj("Card", [rect(size=(900, 1000)), image("#1b2238ff", raycastTarget=False)]),
            obj("Title", [rect(size=(900, 120), pos=(0, 360)), text("SETTINGS", 96)]),
            switch("Sound", "SOUND: ON", "SettingsMenu.ToggleSound", 170),
            switch("Haptics", "HAPTICS: ON", "SettingsMenu.ToggleHaptics", 0),
            switch("Opponents", "OPPONENTS: ON", "SettingsMenu.ToggleOpponents", -170),
            pill_button("Done", "DONE", NEXT_BG, INK, (0.5, 0.5), (480, TOUCH),
                        [{"target": {"object": SETTINGS}, "action": "SettingsMenu.Close"}], pos=(0, -370)),
        ], active=False),
    ])


def gear_png(size=128, teeth=8):
    """A white gear on transparency: a toothed ring with a hole, smoothed by 4x4 supersampling."""
    rows = []
    c = (size - 1) / 2
    outer, root, hole = 0.47 * size, 0.36 * size, 0.15 * size
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    dx, dy = x + (sx + 0.5) / 4 - 0.5 - c, y + (sy + 0.5) / 4 - 0.5 - c
                    r = math.hypot(dx, dy)
                    # Teeth: a rounded square wave around the ring.
                    phase = (math.atan2(dy, dx) / (2 * math.pi) * teeth) % 1.0
                    tooth = max(0.0, min(1.0, (0.32 - abs(phase - 0.5)) * 12 + 0.5))
                    edge = root + (outer - root) * tooth
                    hits += hole < r < edge
            row.append((255, 255, 255, round(255 * hits / 16)))
        rows.append(row)
    return rows


def rank_board():
    # Rows are laid out by the board in small units (slots 20 apart); the container scales them up.
    return obj("RankBoard", [full(), {"type": "UIRankManager", "uiRanksContainer": {"object": "/Canvas/RankBoard/Rows"},
                                      "uiRankPrefab": {"template": "rank_row"}, "duration": 0.75}],
               [obj("Rows", [rect((0.5, 1), size=(226, 80), pos=(0, -270))], scale=[3.1, 3.1, 1])])


def rank_row():
    return {
        "comment": "One row of the rank board: a colour swatch, the share bar (full at 50 %, sliding inside its "
                   "track) with the character's label and share on it. The track is all but opaque, so a row "
                   "gliding over another hides the other's text. Sizes in board units; the board scales its rows "
                   "up.",
        "name": "RankRow",
        "components": [
            rect(size=(226, 18)),
            {"type": "UIRank", "bg": {"object": "Track/Bar"}, "percentageTMP": {"object": "Percent"},
             "swatch": {"object": "Ring/Swatch"}, "nameTMP": {"object": "Name"}},
        ],
        "children": [
            obj("Ring", [rect((0, 0.5), size=(18, 18), pos=(9, 0)), image("#ffffffff", round=True,
                                                                        raycastTarget=False)],
                [obj("Swatch", [rect(size=(13, 13)), image("#ffffffff", round=True, raycastTarget=False)])]),
            obj("Track", [rect((0, 0.5), size=(200, 16), pos=(126, 0)), image("#1b2238f2", raycastTarget=False),
                          {"type": "RectMask"}],
                [obj("Bar", [full(), image("#ffffffff", raycastTarget=False)])]),
            obj("Name", [rect((0, 0.5), size=(120, 16), pos=(92, 0)), text("", 11, align="Left")]),
            obj("Percent", [rect((1, 0.5), size=(80, 16), pos=(-44, 0)), text("0.0%", 11, align="Right")]),
        ],
    }


def start_panel():
    return obj("StartPanel", [full(), {"type": "UILevelStart", "panelFadeOut": {"object": "/Canvas/StartPanel/Overlay"},
                                       "textPopUp": {"object": "/Canvas/StartPanel/PopUpText"},
                                       "levelText": {"object": "/Canvas/StartPanel/LevelText"},
                                       "startButton": {"object": "/Canvas/StartPanel/StartButton"}}], [
        obj("Overlay", [full(), image("#0b102059", raycastTarget=False),
                        {"type": "UIFadeOut", "fadeOutAlpha": 0, "fadeOutDuration": 0.25}]),
        obj("LevelText", [rect((0.5, 0.7), size=(1000, 200)), text("LEVEL 1", 150), {"type": "UILevelText"}]),
        obj("PopUpText", [rect((0.5, 0.25), size=(1000, 120)), text("TAP TO PLAY", 80),
                          {"type": "UIAnimatedTextPopUp", "popUpDuration": 1, "popUpStrength": 0.2}]),
        obj("Hint", [rect((0.5, 0.2), size=(1000, 80)), text("drag to run, loop back home to capture", 40,
                                                              "#ffffffd9")]),
        obj("StartButton", [full(), image("#00000000"), {"type": "Button", "onClick": [
            {"target": {"object": "/Canvas/StartPanel"}, "action": "UILevelStart.Disable"},
            {"target": {"object": "/Canvas/StartPanel"}, "action": "StateHandler.NextState"}]}]),
        # Drawn over the full-screen start button, so a tap on it reaches it; the corners stay free for the
        # HUD's round buttons.
        opponents_button(),
        gear_button("GearButton", (0, 1), (95, -95)),
    ])


def opponents_button():
    """Opponents on or off: the label shows the stored switch; a press flips it and reloads the level."""
    button = pill_button("OpponentsButton", "OPPONENTS: ON", RETRY_BG, INK, (0.5, 0.1), (760, TOUCH),
                         [{"target": {"object": "/Canvas/StartPanel/OpponentsButton"},
                           "action": "UIRestartButton.Restart"}], {"isToggleAI": True})
    label = button["children"][-1]
    label["components"].append({"type": "UIOpponentsLabel", "onText": "OPPONENTS: ON", "offText": "OPPONENTS: OFF"})
    return button


def finish_panel():
    # NEXT (after a win only) goes on to the next level; after a fail RETRY takes its place.
    buttons = {"type": "UIFinishButtons", "nextButton": {"object": "/Canvas/FinishPanel/NextButton"},
               "retryButton": {"object": "/Canvas/FinishPanel/RetryButton"}}
    return obj("FinishPanel", [full(), buttons], [
        obj("Dim", [full(), image("#0b102000"), {"type": "UIFadeIn", "fadeInAlpha": 0.45, "fadeInDuration": 0.25}]),
        obj("Banner", [rect((0.5, 0.6), (0.5, 0.6), size=(1080, 420)),
                       image(WIN, imageType="Filled", fillAmount=0, raycastTarget=False),
                       {"type": "UILevelFinishBanner", "bannerFillSpeed": 5, "winColor": WIN, "failColor": FAIL}]),
        obj("FinishText", [rect((0.5, 0.6), size=(1000, 400)), text("LEVEL\nCOMPLETED!", 130),
                           {"type": "UILevelFinishText"}]),
        pill_button("NextButton", "NEXT", NEXT_BG, INK, (0.5, 0.36), (600, 170),
                    [{"target": {"object": "/Canvas/FinishPanel/NextButton"}, "action": "UIRestartButton.Restart"}],
                    {"isEndButton": True}),
        # RETRY hangs a fixed distance under NEXT, so the two never meet on a short (landscape) screen.
        pill_button("RetryButton", "RETRY", RETRY_BG, INK, (0.5, 0.36), (440, 150),
                    [{"target": {"object": "/Canvas/FinishPanel/RetryButton"}, "action": "UIRestartButton.Restart"}],
                    {}, pos=(0, -200)),
    ], active=False)


def pause_panel():
    """The corner pause button (shown during play) and the overlay shown while paused, drawn over everything:
    a tap anywhere on it resumes."""
    bar = "#ffffffff"
    button = obj("PauseButton", [rect((1, 1), size=(150, 150), pos=(-20, -20), pivot=(1, 1)),
                                 image("#0f172a8c", round=True),
                                 {"type": "Button", "onClick": [
                                     {"target": {"object": "/Canvas/PausePanel"}, "action": "PausePanel.Pause"}]}], [
        obj("BarL", [rect(size=(22, 64), pos=(-20, 0)), image(bar, raycastTarget=False)]),
        obj("BarR", [rect(size=(22, 64), pos=(20, 0)), image(bar, raycastTarget=False)]),
    ])
    overlay = obj("Overlay", [full(), image("#0b1020b3"), {"type": "Button", "pressedScale": 1, "onClick": [
        {"target": {"object": "/Canvas/PausePanel"}, "action": "PausePanel.Resume"}]}], [
        obj("PausedText", [rect((0.5, 0.5), size=(1040, 160)), text("PAUSED — TAP TO CONTINUE", 62)]),
        gear_button("GearButton", (0, 1), (95, -95)),
    ], active=False)
    return obj("PausePanel", [full(), {"type": "PausePanel", "overlay": {"object": "/Canvas/PausePanel/Overlay"},
                                       "pauseButton": {"object": "/Canvas/PausePanel/PauseButton"}}],
               [button, overlay])


def canvas():
    return obj("Canvas", [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.7},
        {"type": "CanvasScalerHelper"},
        {"type": "RectTransform"},
        {"type": "UIPanelSwitcher", "levelStart": {"object": "/Canvas/StartPanel"},
         "levelWinFail": {"object": "/Canvas/FinishPanel"}},
    ], [
        obj("Joystick", [full(), {"type": "Joystick", "deadZone": 0.1}]),
        rank_board(),
        start_panel(),
        finish_panel(),
        pause_panel(),
        settings_menu(),
    ])


def game_sounds():
    return obj("GameSounds", [{"type": "GameSounds"}])


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def main():
    write_json(os.path.join(ROOT, "templates", "rank_row.json"), rank_row())
    png.write(os.path.join(ROOT, "textures", "gear.png"), 128, 128, gear_png(), alpha=True)
    for n in (1, 2, 3):
        path = os.path.join(ROOT, "scenes", f"level{n}.json")
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
        objects = scene["objects"]
        for made in (canvas(), game_sounds()):
            at = [i for i, o in enumerate(objects) if o.get("name") == made["name"]]
            if at:
                objects[at[0]] = made
            else:
                objects.append(made)
        write_json(path, scene)


if __name__ == "__main__":
    main()

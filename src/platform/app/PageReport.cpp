/*
 * Collects the cost of frames as they are shown and, on request, builds a JSON snapshot of the
 * running game. PageReport reads the clock, screen, game summary and joystick, then walks the UI
 * once for both buttons and texts. The UI works in device pixels with y up, so each point and
 * rectangle is scaled and flipped on its way out.
 */
#include "platform/app/PageReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GamePause.h"
#include "platform/services/GameBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rt {

void FrameWork::Add(double frameMs, long long frame) {
    // A long session keeps a bounded record: the maximum stays exact, the median comes from the first hour.
    if (ms.size() < 60 * 60 * 60) ms.push_back(frameMs);
    maxMs = std::max(maxMs, frameMs);
    // Only the first 20 slow frames are kept, so this list stays bounded too.
    if (frameMs > 20 && slow.size() < 20) slow.emplace_back(frame, frameMs);
}

std::string PageReport(Engine& engine, float pixelsPerCss, const FrameWork& work) {
    using nlohmann::json;
    const Screen& screen = engine.Get<Screen>();
    // A ratio of zero or less would break the divisions below, so it counts as 1.
    const float k = pixelsPerCss > 0 ? pixelsPerCss : 1.0f;
    const float height = float(screen.height);
    // Flips y and scales: with height 1000 and k = 2, the point (100, 200) becomes (50, 400).
    auto css = [&](Vec2 p) { return json::array({p.x / k, (height - p.y) / k}); };
    auto cssRect = [&](const UiRect& r) {
        // The flip swaps the vertical edges: the UI's max.y becomes the top, so the result stays
        // left, top, right, bottom.
        return json::array({r.min.x / k, (height - r.max.y) / k, r.max.x / k, (height - r.min.y) / k});
    };

    json r;
    r["time"] = engine.time.time;
    r["frame"] = engine.time.frameCount;
    const GamePause* pause = engine.Find<GamePause>();
    r["paused"] = pause && pause->paused();
    r["screen"] = {screen.width / k, screen.height / k, k};
    r["safeArea"] = {screen.safeInsets.top / k, screen.safeInsets.right / k, screen.safeInsets.bottom / k,
                     screen.safeInsets.left / k};

    GameSummary summary;
    // Without a bridge the summary keeps its default values and the report is still complete.
    if (GameBridge* bridge = GetGameBridge()) bridge->Summarise(engine, summary);
    r["state"] = summary.state;
    // These zeros stand when no character is named "Player", so the keys are present either way.
    r["share"] = 0.0;
    r["position"] = {0.0, 0.0};
    for (const CharacterSummary& c : summary.characters)
        if (c.name == "Player") r["share"] = c.share, r["position"] = {c.position.x, c.position.z};

    UiSystem& ui = engine.Get<UiSystem>();
    r["joystick"] = {
        {"active", ui.joystickActive()}, {"base", css(ui.joystickBase())}, {"knob", css(ui.joystickKnob())}};
    json buttons = json::array(), texts = json::array();
    ui.Walk(float(screen.width), height, [&](GameObject& o, const UiPlacement& p, const UiRect&) {
        // Buttons that cannot be pressed are left out, so a check finds only ones that should
        // respond.
        if (const Button* b = o.GetComponent<Button>(); b && b->interactable && b->isActiveAndEnabled())
            buttons.push_back({{"name", o.name()}, {"rect", cssRect(p.Screen())}});
        if (const Text* t = o.GetComponent<Text>(); t && !t->text.empty() && t->isActiveAndEnabled())
            texts.push_back({{"name", o.name()}, {"text", t->text}, {"rect", cssRect(p.Screen())}});
    });
    r["buttons"] = buttons;
    r["texts"] = texts;

    // Sorted as a copy because `work` is const and its times are in frame order.
    std::vector<double> ms = work.ms;
    std::sort(ms.begin(), ms.end());
    r["frameWork"] = {{"frames", ms.size()},
                      {"medianMs", ms.empty() ? 0.0 : ms[ms.size() / 2]},
                      {"maxMs", work.maxMs},
                      {"slow", work.slow}};
    return r.dump();
}

} // namespace rt

#pragma once
// The game's side of the app bridge: state changes, the start control and the end-of-run summary.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/bot/PlayerBot.h"
#include "platform/services/GameBridge.h"

namespace Orvo {

class ReportBridge : public rt::GameBridge {
public:
    void SceneLoaded(rt::Engine& engine, std::function<void(const std::string&)> onState) override;
    void PressStart(rt::Engine& engine) override;
    bool LevelOver(rt::Engine& engine) override;
    void Summarise(rt::Engine& engine, rt::GameSummary& out) override;
    std::string StatusLine(rt::Engine& engine) override;
    void Autoplay(rt::Engine& engine) override;

private:
    /// Frame at which each character left the race, by name (for the current scene).
    std::map<std::string, long long> eliminated_;
    /// The player's first Win or Fail and its frame (for the current scene).
    std::optional<std::string> result_;
    std::optional<long long> endFrame_;
    std::vector<rt::CutSummary> cuts_;
    /// Area builds by character name (the first is the starting area), and the frame of the second.
    std::map<std::string, int> builds_;
    std::map<std::string, long long> firstCapture_;
    /// Frames the bot has waited at the start panel for the level's loads.
    int startWaitFrames_ = 0;
    PlayerBot bot_;
};

} // namespace Orvo

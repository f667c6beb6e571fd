#pragma once
// What the app asks of the game without knowing its types: the game registers one bridge at start-up.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

class Engine;

struct CharacterSummary {
    std::string name;   ///< "Player" for the player's character
    std::string colour; ///< "#rrggbb"
    float share = 0;    ///< percent of the field
    float area = 0;     ///< square units
    Vec3 position{};
    std::optional<long long> eliminatedAtFrame;
    int captures = 0; ///< times its area grew
    std::optional<long long> firstCaptureFrame;
    std::optional<float> longestStay; ///< an opponent's longest circling, seconds
};

/// One cut rope: who ran into it, whose it was (the same name for a self-cut), where and when.
struct CutSummary {
    long long frame = 0;
    std::string cutter, owner;
    Vec3 point{};
};

struct GameSummary {
    std::string state;
    std::optional<std::string> winner;
    /// How the level ended for the player: "Win", "Fail", or none while it is undecided.
    std::optional<std::string> result;
    /// The frame of the player's first Win or Fail.
    std::optional<long long> endFrame;
    std::vector<CutSummary> cuts;
    std::vector<CharacterSummary> characters;
    int postsTotal = 0, postsTaken = 0, postsInsideArea = 0;
};

class GameBridge {
public:
    virtual ~GameBridge() = default;
    /// After every scene build; `onState(name)` is to be called on every game state change of that scene.
    virtual void SceneLoaded(Engine& engine, std::function<void(const std::string&)> onState) = 0;
    /// Presses the start control (headless runs have no start panel to click).
    virtual void PressStart(Engine& engine) = 0;
    /// True once the level is decided (won or failed).
    virtual bool LevelOver(Engine& engine) = 0;
    virtual void Summarise(Engine& engine, GameSummary& out) = 0;
    /// One line for the debug overlay.
    virtual std::string StatusLine(Engine& engine) = 0;
    /// Steers the player for --autoplay; called every frame before Update.
    virtual void Autoplay(Engine&) {}
};

/// The game's bridge (registered once, by the game's own code).
void SetGameBridge(std::unique_ptr<GameBridge> bridge);
GameBridge* GetGameBridge();

} // namespace rt

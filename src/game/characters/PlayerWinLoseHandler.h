#pragma once
// The player's outcome also moves the game state: Win, or Fail on losing and as soon as its rope is cut.

#include "game/characters/CharacterWinLoseHandler.h"

namespace Orvo {

class PlayerWinLoseHandler : public CharacterWinLoseHandler {
public:
    void Awake() override;
    void Win() override;
    void Lose() override;

private:
    void OnCut();
};

} // namespace Orvo

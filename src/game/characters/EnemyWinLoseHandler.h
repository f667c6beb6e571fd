#pragma once

#include "game/characters/CharacterWinLoseHandler.h"

namespace Orvo {

/// An opponent's outcome: the animation and the stop, nothing more.
class EnemyWinLoseHandler : public CharacterWinLoseHandler {};

} // namespace Orvo

#pragma once
// The player's collision handler: it also cuts its own rope (see CharacterCollisionHandler).

#include "game/rope/CharacterCollisionHandler.h"

namespace Orvo {

class PlayerCollisionHandler : public CharacterCollisionHandler {};

} // namespace Orvo

#pragma once
// An opponent's collision handler: opponents never cut their own rope.

#include "game/rope/CharacterCollisionHandler.h"

namespace Orvo {

class EnemyCollisionHandler : public CharacterCollisionHandler {
protected:
    void SelfRopeBreak(LineCollision&) override {}
};

} // namespace Orvo

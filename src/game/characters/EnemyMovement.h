#pragma once
// An opponent's movement: straight at the target its behaviours choose.

#include "game/characters/CharacterControllerMovementBase.h"

namespace Orvo::Actions::Movement {

class EnemyMovement : public CharacterControllerMovementBase {
public:
    /// The point the opponent walks to; (0, 0, 0) until a behaviour sets one.
    rt::Vec3 targetPos{};

    /// Keeps the character's current height: only x and z of `targetPos` are taken.
    void SetTarget(rt::Vec3 targetPos);
    void CalculateMovement() override;
    void Rotate(rt::Vec3 data) override { TurnTowards(data); }
};

} // namespace Orvo::Actions::Movement

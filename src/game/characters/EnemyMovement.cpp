/*
 * Steers an opponent by passing the base class the vector from its current position to a stored
 * target.
 */
#include "game/characters/EnemyMovement.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Actions::Movement {

void EnemyMovement::SetTarget(rt::Vec3 target) {
    // Taking the character's own y leaves no vertical part in the direction while its height is
    // unchanged.
    targetPos = {target.x, transform().position().y, target.z};
}

void EnemyMovement::CalculateMovement() {
    MoveTo(targetPos - transform().position());
}

RT_REGISTER_COMPONENT(EnemyMovement, ReadMovementFields);

} // namespace Orvo::Actions::Movement

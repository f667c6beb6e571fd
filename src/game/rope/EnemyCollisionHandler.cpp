/*
 * Registers the opponent's collision handler as a component, without a field reader.
 */
#include "game/rope/EnemyCollisionHandler.h"

#include "platform/assets/Registry.h"

namespace Orvo {

RT_REGISTER_COMPONENT_PLAIN(EnemyCollisionHandler);

} // namespace Orvo

/*
 * Registers the opponents' outcome component, which inherits all its behaviour unchanged.
 */
#include "game/characters/EnemyWinLoseHandler.h"

#include "platform/assets/Registry.h"

namespace Orvo {

RT_REGISTER_COMPONENT_PLAIN(EnemyWinLoseHandler);

} // namespace Orvo

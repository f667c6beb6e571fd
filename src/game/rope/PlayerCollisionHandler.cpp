/*
 * Registers the player's collision handler as a component, without a field reader.
 */
#include "game/rope/PlayerCollisionHandler.h"

#include "platform/assets/Registry.h"

namespace Orvo {

RT_REGISTER_COMPONENT_PLAIN(PlayerCollisionHandler);

} // namespace Orvo

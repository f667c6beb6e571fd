/*
 * Forwards a light haptic request to the current engine's haptic service, keeping no state.
 */
#include "game/core/HapticManager.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace Orvo::Utility {

void HapticManager::LightHaptic() {
    rt::Engine::Current().Get<rt::Services>().haptics().LightImpact();
}

} // namespace Orvo::Utility

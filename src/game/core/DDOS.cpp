/*
 * Detaches its object from any parent before asking the engine to keep it, so its survival does
 * not hang on that parent.
 */
#include "game/core/DDOS.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Utility {

void DDOS::Awake() {
    if (transform().parent()) transform().SetParent(nullptr, true);
    gameObject().engine().DontDestroyOnLoad(gameObject());
}

RT_REGISTER_COMPONENT_PLAIN(DDOS);

} // namespace Orvo::Utility

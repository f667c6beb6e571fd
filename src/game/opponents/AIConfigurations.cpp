/*
 * Acts once, on Awake: with the stored switch at 1 it destroys the whole object of each
 * EnemyDecisionHandler found, not just that component. With another value it does nothing.
 */
#include "game/opponents/AIConfigurations.h"

#include "game/core/SaveSystem.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Entity::Character::States {

void AIConfigurations::Awake() {
    if (Save::SaveSystem::AIToggle() != 1) return;
    rt::Engine& engine = rt::Engine::Current();
    for (auto* opponent : engine.FindObjectsOfType<EnemyDecisionHandler>())
        engine.Destroy(opponent->gameObject());
}

RT_REGISTER_COMPONENT_PLAIN(AIConfigurations);

} // namespace Orvo::Entity::Character::States

#include "game/opponents/AIConfigurations.h"

#include "game/characters/EnemyMovement.h"
#include "game/core/SaveSystem.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Entity::Character::States {

void AIConfigurations::Awake() {
    if (Save::SaveSystem::AIToggle() != 1) return;
    rt::Engine& engine = rt::Engine::Current();
    // Every opponent walks by EnemyMovement; the whole opponent goes with it.
    for (auto* opponent : engine.FindObjectsOfType<Actions::Movement::EnemyMovement>())
        engine.Destroy(opponent->gameObject());
}

RT_REGISTER_COMPONENT_PLAIN(AIConfigurations);

} // namespace Orvo::Entity::Character::States

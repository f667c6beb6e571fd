#include "game/opponents/SearchWrapperArea.h"

#include "game/areas/CharacterAreaCreator.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/posts/WrappersManager.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Entity::Character::States {

SearchWrapperArea::SearchWrapperArea(EnemyDecisionHandler& handler, CharacterAreaCreator* creator)
    : decisionHandler(handler), areaCreator(creator) {}

void SearchWrapperArea::Tick() {
    if (decisionHandler && !decisionHandler->circleAreaData) SelectTarget();
}

void SearchWrapperArea::SelectTarget() {
    EnemyDecisionHandler* handler = decisionHandler.Get();
    CharacterAreaCreator* creator = areaCreator.Get();
    // Before its first build the area has no vertices, and every circle would be centred on the origin.
    if (!handler || !creator || !creator->areaMesh) return;
    rt::Vec3 centre = creator->GetEntryExitPoints()[0];
    Managers::WrappersManager* posts = Managers::WrappersManager::Instance();
    RopeWrapperBase* free = posts ? posts->GetClosestFreeWrapper(handler->transform().position()) : nullptr;
    // Without a free post the random vertex stands.
    if (rt::Random::Value() < handler->freeWrapperChance && free)
        centre = creator->GetClosestVertex(free->Position());
    handler->circleAreaData.emplace(centre, handler->circleRadius);
}

} // namespace Orvo::Entity::Character::States

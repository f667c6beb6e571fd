#include "game/opponents/GoToArea.h"

#include "game/characters/EnemyMovement.h"
#include "game/core/Layers.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/posts/RopeWrapperBase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Entity::Character::States {

namespace {
/// How far ahead a post counts as in the way, world units.
constexpr float kLookAhead = 1.0f;
} // namespace

GoToArea::GoToArea(EnemyDecisionHandler& handler, Actions::Movement::EnemyMovement* walker)
    : movement(walker), decisionHandler(handler) {}

void GoToArea::OnEnter() {
    if (!movement || !decisionHandler || !decisionHandler->circleAreaData) return;
    movement->SetTarget(decisionHandler->circleAreaData->origin);
}

void GoToArea::Tick() {
    if (!movement || !decisionHandler || !decisionHandler->circleAreaData) return;
    rt::Vec3 origin = decisionHandler->circleAreaData->origin;
    const rt::Transform& t = movement->transform();
    rt::RaycastHit hit;
    if (!rt::Physics::Raycast(t.position(), t.forward(), hit, kLookAhead,
                              Utility::Layers::Mask(Utility::Layers::wrapper))) {
        movement->SetTarget(origin);
        return;
    }
    // Aim one unit right and ahead of the centre, which steers past the post; anything else keeps the target.
    if (hit.collider->gameObject().GetComponent<RopeWrapperBase>())
        movement->SetTarget(origin + t.right() + t.forward());
}

} // namespace Orvo::Entity::Character::States

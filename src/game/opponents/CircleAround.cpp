#include "game/opponents/CircleAround.h"

#include <algorithm>
#include <cmath>

#include "game/characters/EnemyMovement.h"
#include "game/core/Layers.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/posts/RopeWrapperBase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Entity::Character::States {

namespace {
/// How far ahead a post widens the circle, world units.
constexpr float kLookAhead = 2.0f;
} // namespace

CircleAround::CircleAround(EnemyDecisionHandler& handler, Actions::Movement::EnemyMovement* walker)
    : movement(walker), decisionHandler(handler) {}

void CircleAround::OnEnter() {
    if (decisionHandler && decisionHandler->circleAreaData)
        finalRadius = decisionHandler->circleAreaData->radius;
    leftRight = rt::Random::Value() < 0.5f ? 1.0f : 2.0f;
    isRadIncreased = false;
    enteredAt_ = rt::Time::time();
}

void CircleAround::OnExit() {
    radian = 0;
    if (EnemyDecisionHandler* handler = decisionHandler.Get())
        handler->longestStay = std::max(handler->longestStay, StaySoFar());
    enteredAt_.reset();
}

float CircleAround::StaySoFar() const {
    return enteredAt_ ? float(rt::Time::time() - *enteredAt_) : 0.0f;
}

void CircleAround::Tick() {
    EnemyDecisionHandler* handler = decisionHandler.Get();
    if (!movement || !handler || !handler->circleAreaData) return;
    float speed = handler->circleSpeed;
    radian += rt::Time::deltaTime() * (leftRight == 1.0f ? -speed : speed);

    const rt::Transform& t = movement->transform();
    rt::RaycastHit hit;
    if (!isRadIncreased &&
        rt::Physics::Raycast(t.position(), t.forward(), hit, kLookAhead,
                             Utility::Layers::Mask(Utility::Layers::wrapper)) &&
        hit.collider->gameObject().GetComponent<RopeWrapperBase>()) {
        finalRadius += handler->radiusIncrease;
        isRadIncreased = true;
    }
    rt::Vec3 origin = handler->circleAreaData->origin;
    movement->SetTarget(origin + rt::Vec3{finalRadius * std::cos(radian), 0, finalRadius * std::sin(radian)});
}

} // namespace Orvo::Entity::Character::States

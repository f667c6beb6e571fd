#include "game/opponents/CircleAround.h"

#include <algorithm>
#include <cmath>

#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/EnemyMovement.h"
#include "game/core/Layers.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/opponents/HomewardPoint.h"
#include "game/posts/RopeWrapperBase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Entity::Character::States {

namespace {
/// How far ahead a post widens the circle, world units.
constexpr float kLookAhead = 2.0f;
/// During a long stay the point to walk onto is chosen afresh this often, seconds.
constexpr float kHomewardRetry = 1.0f;

} // namespace

CircleAround::CircleAround(EnemyDecisionHandler& handler, Actions::Movement::EnemyMovement* walker)
    : movement(walker), decisionHandler(handler) {}

void CircleAround::OnEnter() {
    if (decisionHandler && decisionHandler->circleAreaData)
        finalRadius = decisionHandler->circleAreaData->radius;
    leftRight = rt::Random::Value() < 0.5f ? 1.0f : 2.0f;
    isRadIncreased = false;
    stay_ = 0;
    homeward_.reset();
    nextHomeward_ = 0;
}

void CircleAround::OnExit() {
    radian = 0;
    if (EnemyDecisionHandler* handler = decisionHandler.Get())
        handler->longestStay = std::max(handler->longestStay, StaySoFar());
    stay_ = 0;
}

void CircleAround::Tick() {
    EnemyDecisionHandler* handler = decisionHandler.Get();
    if (!movement || !handler || !handler->circleAreaData) return;
    // Only time spent running counts: a cut opponent, or one at the end of the level, stands still.
    if (movement->Activated) stay_ += rt::Time::deltaTime();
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
    // The target outruns the opponent, which runs a tighter loop inside the circle; now and then that loop
    // misses the own area and would go round for good. After a long stay, walk to a point just inside the
    // own area next to its nearest outline point: stepping on the area ends the stay as usual.
    // Only a point where the area checker's ray meets the own area first will do: another character's area
    // lying over the own area, or a gap in its triangles, would keep the opponent standing there for good.
    // The point is chosen afresh every second, as other areas grow over it.
    if (StaySoFar() > handler->longStay && handler->areaCreator) {
        if (StaySoFar() >= nextHomeward_) {
            nextHomeward_ = StaySoFar() + kHomewardRetry;
            const CharacterAreaCreator* own = handler->areaCreator.Get();
            const AreaMesh* area = own->areaMesh.Get();
            const rt::MeshFilter* filter = area ? area->GetComponent<rt::MeshFilter>() : nullptr;
            if (filter && filter->sharedMesh)
                homeward_ =
                    HomewardPoint(filter->sharedMesh->vertices, t.position(), 1.5f, CountsAsHome, own);
        }
        // An area with no inside to walk onto (a degenerate outline) leaves the circle as it is.
        if (homeward_) {
            movement->SetTarget(*homeward_);
            return;
        }
    }
    movement->SetTarget(origin + rt::Vec3{finalRadius * std::cos(radian), 0, finalRadius * std::sin(radian)});
}

} // namespace Orvo::Entity::Character::States

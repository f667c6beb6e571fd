#pragma once
// Walks to the current circle's centre, sidestepping a post straight ahead.

#include "game/opponents/IState.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Actions::Movement {
class EnemyMovement;
}

namespace Orvo::Entity::Character::States {

class EnemyDecisionHandler;

class GoToArea : public IState {
public:
    GoToArea(EnemyDecisionHandler& decisionHandler, Actions::Movement::EnemyMovement* movement);

    void Tick() override;
    void OnEnter() override;
    void OnExit() override {}

private:
    rt::Ref<Actions::Movement::EnemyMovement> movement;
    rt::Ref<EnemyDecisionHandler> decisionHandler;
};

} // namespace Orvo::Entity::Character::States

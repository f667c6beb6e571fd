#pragma once
// Picks the next spot to capture: a circle centred on a vertex of the own area, mostly the one nearest to the
// nearest free post.

#include "game/opponents/IState.h"
#include "platform/runtime/Ref.h"

namespace Orvo {
class CharacterAreaCreator;
}

namespace Orvo::Entity::Character::States {

class EnemyDecisionHandler;

class SearchWrapperArea : public IState {
public:
    SearchWrapperArea(EnemyDecisionHandler& decisionHandler, CharacterAreaCreator* areaCreator);

    /// Retries while there is no circle yet (the area may not be built when play starts).
    void Tick() override;
    void OnEnter() override { SelectTarget(); }
    void OnExit() override {}

    /// Sets the decision handler's circle; leaves it as it is while the own area has not been built.
    void SelectTarget();

private:
    rt::Ref<EnemyDecisionHandler> decisionHandler;
    rt::Ref<CharacterAreaCreator> areaCreator;
};

} // namespace Orvo::Entity::Character::States

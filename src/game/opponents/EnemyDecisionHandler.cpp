/*
 * Owns the opponent's three states and the machine that moves between them. Gameplay triggers
 * Build, which wires the transitions; from then on Update ticks the machine. The states share
 * circleAreaData: its presence ends the search, its origin is the goal of the walk, and its loss
 * sends the walk back to searching. Circling ends through OnCaptureTerritoryEvent, raised when the
 * area checker reports the own area.
 */
#include "game/opponents/EnemyDecisionHandler.h"

#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/EnemyMovement.h"
#include "game/core/StateHandler.h"
#include "game/opponents/CircleAround.h"
#include "game/opponents/GoToArea.h"
#include "game/opponents/SearchWrapperArea.h"
#include "game/rope/CharacterAreaChecker.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Transform.h"

namespace Orvo::Entity::Character::States {

EnemyDecisionHandler::EnemyDecisionHandler() = default;
// Defined here, where CircleAround is a complete type; the header only declares it, and its
// unique_ptr needs the full type to delete it.
EnemyDecisionHandler::~EnemyDecisionHandler() = default;

void EnemyDecisionHandler::Awake() {
    enemyMovement = GetComponent<Actions::Movement::EnemyMovement>();
    areaChecker = GetComponent<CharacterAreaChecker>();
    areaCreator = GetComponent<CharacterAreaCreator>();
    if (Core::StateHandler* handler = Core::StateHandler::Instance())
        handler->OnStateChanged.Subscribe(this, &EnemyDecisionHandler::OnStateChanged);
}

void EnemyDecisionHandler::OnStateChanged(Core::State state) {
    // Built once: a repeated Gameplay notification must not leave the old machine's subscriptions behind.
    if (state == Core::State::Gameplay && !stateMachine) Build();
}

void EnemyDecisionHandler::Build() {
    stateMachine = std::make_unique<StateMachine>();
    // The machine is given raw pointers to these states, so replacing one while the machine lives
    // would leave it pointing at a destroyed object.
    searchState = std::make_unique<SearchWrapperArea>(*this, areaCreator.Get());
    goToAreaState = std::make_unique<GoToArea>(*this, enemyMovement.Get());
    circleAroundState = std::make_unique<CircleAround>(*this, enemyMovement.Get());

    stateMachine->AddTransition(searchState.get(), goToAreaState.get(),
                                [this] { return circleAreaData.has_value(); });
    stateMachine->AddTransition(goToAreaState.get(), circleAroundState.get(),
                                [this] { return ReachedArea(); });
    stateMachine->AddTransition(circleAroundState.get(), OnCaptureTerritoryEvent, searchState.get(), *this);
    stateMachine->AddTransition(goToAreaState.get(), searchState.get(),
                                [this] { return !circleAreaData.has_value(); });

    if (areaChecker)
        areaChecker->OnInsideArea.Subscribe(this, &EnemyDecisionHandler::AreaChecker_OnInsideArea);
    // Comes last so that the transitions and the area checker's event are in place when the first
    // state is entered.
    stateMachine->SetState(searchState.get());
}

void EnemyDecisionHandler::AreaChecker_OnInsideArea(rt::Vec3, bool) {
    OnCaptureTerritoryEvent.Raise();
}

bool EnemyDecisionHandler::ReachedArea() const {
    if (!circleAreaData) return false;
    rt::Vec3 a = circleAreaData->origin, b = transform().position();
    float dx = a.x - b.x, dz = a.z - b.z;
    // Compares squares to avoid a root and ignores height. With a reachDistance of 1.5 the limit
    // is 2.25: offsets of 1 and 1 give 2 and count as reached, exactly 1.5 away does not.
    return dx * dx + dz * dz < reachDistance * reachDistance;
}

void EnemyDecisionHandler::Update() {
    // Nothing here drops the machine once built, so it is still ticked after a Win or Fail.
    if (stateMachine) stateMachine->Tick();
}

RT_REGISTER_COMPONENT(EnemyDecisionHandler, [](rt::ContentReader& r, EnemyDecisionHandler& c) {
    r.Field("circleRadius", c.circleRadius);
    r.Field("reachDistance", c.reachDistance);
    r.Field("freeWrapperChance", c.freeWrapperChance);
    r.Field("circleSpeed", c.circleSpeed);
    r.Field("radiusIncrease", c.radiusIncrease);
    r.Field("longStay", c.longStay);
});

} // namespace Orvo::Entity::Character::States

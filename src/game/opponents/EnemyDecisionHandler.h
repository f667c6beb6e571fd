#pragma once
// Chooses where an opponent walks: from the start of play a state machine cycles through searching a spot on
// the own area's border, walking to it and circling around it until the rope closes on the own area.

#include <memory>
#include <optional>

#include "game/areas/AreaData.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/core/State.h"
#include "game/opponents/StateMachine.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace Orvo {
class CharacterAreaChecker;
}
namespace Orvo::Actions::Movement {
class EnemyMovement;
}

namespace Orvo::Entity::Character::States {

class CircleAround;

class EnemyDecisionHandler : public rt::Component {
public:
    EnemyDecisionHandler();
    ~EnemyDecisionHandler() override;

    /// None until the game state becomes Gameplay.
    std::unique_ptr<StateMachine> stateMachine;
    rt::Ref<Actions::Movement::EnemyMovement> enemyMovement;
    rt::Ref<CharacterAreaChecker> areaChecker;
    rt::Ref<CharacterAreaCreator> areaCreator;
    std::unique_ptr<IState> searchState;
    std::unique_ptr<IState> goToAreaState;
    std::unique_ptr<CircleAround> circleAroundState;
    /// The spot being worked on; none until the first search.
    std::optional<CircleAreaData> circleAreaData;
    /// Raised when the opponent arrives on its own area.
    rt::Event<> OnCaptureTerritoryEvent;

    // Tuned values.
    /// Radius of a new circle, world units.
    float circleRadius = 10;
    /// The walk ends this close to the circle's centre (x–z), world units.
    float reachDistance = 1.5f;
    /// Chance of centring a circle on the area vertex nearest to the nearest free post (else a random
    /// vertex).
    float freeWrapperChance = 0.6f;
    /// Speed of the target on the circle, radians per second.
    float circleSpeed = 1.75f;
    /// The circle widens by this once per stay when a post stands straight ahead, world units.
    float radiusIncrease = 3;
    /// A stay on the circle longer than this ends by walking onto the own area, seconds.
    float longStay = 10;

    /// The longest finished stay on a circle so far, seconds (a measure of how play goes, not used in play).
    float longestStay = 0;

    /// Whether the walk to the current circle's centre is over.
    bool ReachedArea() const;

    void Awake() override;
    void Update() override;

private:
    void OnStateChanged(Core::State state);
    void AreaChecker_OnInsideArea(rt::Vec3 point, bool willCreateArea);
    void Build();
};

} // namespace Orvo::Entity::Character::States

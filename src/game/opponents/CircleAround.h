#pragma once
// Runs the target around the current circle, clockwise or counter-clockwise at random, which carries the
// opponent out of its area and back in. The circle widens once per stay when a post stands straight ahead.

#include <optional>

#include "game/opponents/IState.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Actions::Movement {
class EnemyMovement;
}

namespace Orvo::Entity::Character::States {

class EnemyDecisionHandler;

class CircleAround : public IState {
public:
    CircleAround(EnemyDecisionHandler& decisionHandler, Actions::Movement::EnemyMovement* movement);

    void Tick() override;
    void OnEnter() override;
    void OnExit() override;

    /// Sense of travel: 1 clockwise seen from above, 2 counter-clockwise.
    float leftRight = 1;

    float Radian() const { return radian; }
    float FinalRadius() const { return finalRadius; }
    /// Seconds the opponent has run on the current stay; 0 when not circling.
    float StaySoFar() const { return stay_; }

private:
    rt::Ref<Actions::Movement::EnemyMovement> movement;
    rt::Ref<EnemyDecisionHandler> decisionHandler;
    /// Angle of the target on the circle, radians from +x towards +z.
    float radian = 0;
    float finalRadius = 0;
    bool isRadIncreased = false;
    float stay_ = 0;
    /// Where a long stay ends: a point just inside the own area that counts as home.
    std::optional<rt::Vec3> homeward_;
    /// When, in seconds of the stay, that point is chosen again.
    float nextHomeward_ = 0;
};

} // namespace Orvo::Entity::Character::States

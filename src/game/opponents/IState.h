#pragma once
// One behaviour of an opponent's state machine.

namespace Orvo::Entity::Character::States {

class IState {
public:
    virtual ~IState() = default;
    /// Once per frame while the state is current.
    virtual void Tick() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

} // namespace Orvo::Entity::Character::States

#pragma once
// A small state machine: transitions belong to a state's class, any-state transitions are checked first, and
// event transitions switch at once inside the event.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/opponents/IState.h"
#include "platform/runtime/Event.h"

namespace rt {
class Object;
}

namespace Orvo::Entity::Character::States {

class StateMachine {
public:
    struct Transition {
        std::function<bool()> Condition;
        IState* To = nullptr;

        Transition(IState* to, std::function<bool()> condition) : Condition(std::move(condition)), To(to) {}
    };

    StateMachine();
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    /// Takes the first transition whose condition holds (any-state ones first), then ticks the current state.
    void Tick();
    /// Switches to `state`; the current state itself changes nothing.
    void SetState(IState* state);
    /// A transition from every state of `from`'s class to `to`, taken when `predicate` holds.
    void AddTransition(IState* from, IState* to, std::function<bool()> predicate);
    /// Switches from the very object `from` to `to` whenever `eventTrigger` is raised. The subscription dies
    /// with `owner` (the component holding this machine) and does nothing once the machine is gone.
    void AddTransition(IState* from, rt::Event<>& eventTrigger, IState* to, const rt::Object& owner);
    /// `SetState(to)` only while the current state is the very object `from`.
    void SetStateConditional(IState* from, IState* to);
    /// A transition valid from every state.
    void AddAnyTransition(IState* to, std::function<bool()> predicate);

    IState* CurrentState() const { return _currentState; }

private:
    const Transition* GetTransition() const;

    /// Used by every class without transitions of its own.
    static const std::vector<Transition> EmptyTransitions;

    IState* _currentState = nullptr;
    std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
    /// The list of the current state's class, inside `_transitions` (nodes there never move).
    const std::vector<Transition>* _currentTransitions = &EmptyTransitions;
    std::vector<Transition> _anyTransitions;
    /// Read by event callbacks: cleared when the machine is destroyed.
    std::shared_ptr<StateMachine*> self_;
};

} // namespace Orvo::Entity::Character::States

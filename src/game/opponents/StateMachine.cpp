/*
 * Runs one current state at a time and moves between states either by conditions polled in Tick or
 * by events. Both paths end in SetState, which exits the old state, picks the transition list for
 * the new state's class and enters it. The machine stores plain pointers to states and does not
 * delete them, so they must outlive its use of them.
 */
#include "game/opponents/StateMachine.h"

#include "platform/runtime/Object.h"

namespace Orvo::Entity::Character::States {

const std::vector<StateMachine::Transition> StateMachine::EmptyTransitions;

StateMachine::StateMachine() : self_(std::make_shared<StateMachine*>(this)) {}

StateMachine::~StateMachine() {
    *self_ = nullptr;
}

void StateMachine::Tick() {
    // At most one polled transition is taken per tick, and the state just entered is ticked in the
    // same call.
    if (const Transition* t = GetTransition()) SetState(t->To);
    if (_currentState) _currentState->Tick();
}

// `state` must not be null, since its dynamic type is looked up.
void StateMachine::SetState(IState* state) {
    if (state == _currentState) return;
    if (_currentState) _currentState->OnExit();
    _currentState = state;
    auto it = _transitions.find(std::type_index(typeid(*state)));
    _currentTransitions = it != _transitions.end() ? &it->second : &EmptyTransitions;
    // Entered last, so an OnEnter that switches state again finds the machine already consistent.
    state->OnEnter();
}

// A class's first transition must be added before a state of that class is entered; until then the
// current list is the shared empty one.
void StateMachine::AddTransition(IState* from, IState* to, std::function<bool()> predicate) {
    _transitions[std::type_index(typeid(*from))].emplace_back(to, std::move(predicate));
}

void StateMachine::AddTransition(IState* from, rt::Event<>& eventTrigger, IState* to,
                                 const rt::Object& owner) {
    std::weak_ptr<StateMachine*> self = self_;
    eventTrigger.Subscribe(&owner, [self, from, to] {
        if (auto machine = self.lock(); machine && *machine) (*machine)->SetStateConditional(from, to);
    });
}

void StateMachine::SetStateConditional(IState* from, IState* to) {
    if (_currentState == from) SetState(to);
}

void StateMachine::AddAnyTransition(IState* to, std::function<bool()> predicate) {
    _anyTransitions.emplace_back(to, std::move(predicate));
}

const StateMachine::Transition* StateMachine::GetTransition() const {
    // Within each list, the order of adding is the priority.
    for (const Transition& t : _anyTransitions)
        if (t.Condition()) return &t;
    for (const Transition& t : *_currentTransitions)
        if (t.Condition()) return &t;
    return nullptr;
}

} // namespace Orvo::Entity::Character::States

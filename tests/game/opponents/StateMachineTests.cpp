// The opponents' state machine: transitions belong to a state's class, any-state transitions come first, the
// first true condition wins, and event transitions switch at once, only from the very object they name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/opponents/StateMachine.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"

using namespace Orvo::Entity::Character::States;

namespace {

/// Writes "<name>.<hook>" to a shared log for every call.
struct Recorder : IState {
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void Tick() override { log.push_back(name + ".tick"); }
    void OnEnter() override { log.push_back(name + ".enter"); }
    void OnExit() override { log.push_back(name + ".exit"); }
    std::string name;
    std::vector<std::string>& log;
};
struct Walk : Recorder {
    using Recorder::Recorder;
};
struct Sprint : Recorder {
    using Recorder::Recorder;
};
struct Idle : Recorder {
    using Recorder::Recorder;
};

struct Machine : ::testing::Test {
    std::vector<std::string> log;
    Walk walkA{"walkA", log}, walkB{"walkB", log};
    Sprint run{"run", log};
    Idle idle{"idle", log};
    StateMachine m;
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Machine, EntersTicksAndExitsInOrderAndIgnoresTheCurrentState) {
    m.Tick(); // nothing current yet
    EXPECT_TRUE(Take().empty());
    m.SetState(&walkA);
    m.SetState(&walkA);
    EXPECT_EQ(Take(), Log{"walkA.enter"}) << "the current state again: no exit, no enter";
    m.Tick();
    m.SetState(&run);
    EXPECT_EQ(Take(), (Log{"walkA.tick", "walkA.exit", "run.enter"}));
    EXPECT_EQ(m.CurrentState(), &run);
}

TEST_F(Machine, TransitionsBelongToTheClassAndTheSwitchedToStateTicksInTheSameFrame) {
    bool go = false;
    m.AddTransition(&walkA, &run, [&] { return go; });
    m.SetState(&walkB); // the same class as walkA: it shares walkA's transitions
    m.Tick();
    go = true;
    Take();
    m.Tick();
    EXPECT_EQ(Take(), (Log{"walkB.exit", "run.enter", "run.tick"}));
    // A class without transitions uses the shared empty list: the machine stays.
    m.Tick();
    EXPECT_EQ(Take(), Log{"run.tick"});
}

TEST_F(Machine, TheFirstTrueConditionWinsAnyStateOnesFirstAndLaterOnesAreNotEvaluated) {
    int evaluated = 0;
    m.AddTransition(&walkA, &run, [&] { return ++evaluated, true; });
    m.AddTransition(&walkA, &idle, [&] { return ++evaluated, true; });
    m.SetState(&walkA);
    m.Tick();
    EXPECT_EQ(m.CurrentState(), &run) << "the one added first";
    EXPECT_EQ(evaluated, 1);

    bool toIdle = false;
    m.AddAnyTransition(&idle, [&] { return toIdle; });
    m.AddTransition(&run, &walkA, [] { return true; });
    m.AddTransition(&idle, &walkA, [] { return true; });
    m.SetState(&walkB);
    toIdle = true;
    Take();
    m.Tick();
    EXPECT_EQ(Take(), (Log{"walkB.exit", "idle.enter", "idle.tick"})) << "the any-state transition first";
    // Idle's own transition holds at once, but only the next tick takes it; the any-state one still holds,
    // and keeps the machine in idle without re-entering it.
    m.Tick();
    EXPECT_EQ(Take(), Log{"idle.tick"});
    toIdle = false;
    m.Tick();
    EXPECT_EQ(Take(), (Log{"idle.exit", "walkA.enter", "walkA.tick"}));
}

TEST_F(Machine, AListMadeAfterEnteringIsSeenOnlyOnTheNextEntry) {
    m.SetState(&run);
    m.AddTransition(&run, &idle, [] { return true; });
    m.Tick();
    EXPECT_EQ(m.CurrentState(), &run);
    m.SetState(&walkA);
    m.SetState(&run);
    m.Tick();
    EXPECT_EQ(m.CurrentState(), &idle);
}

TEST_F(Machine, AnEventSwitchesAtOnceOnlyFromTheVeryObjectAndDiesWithTheMachineOrItsOwner) {
    rt::Engine engine;
    struct Host : rt::Component {};
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
    rt::Event<> captured;
    m.AddTransition(&walkA, captured, &run, host);
    m.SetState(&walkB);
    captured.Raise();
    EXPECT_EQ(m.CurrentState(), &walkB) << "another object of the same class is not `from`";
    m.SetState(&walkA);
    Take();
    captured.Raise();
    EXPECT_EQ(Take(), (Log{"walkA.exit", "run.enter"})) << "inside the event, before the next tick";

    {
        StateMachine gone;
        gone.AddTransition(&walkA, captured, &run, host);
    }
    m.SetState(&walkA);
    captured.Raise(); // the dead machine's subscription does nothing
    EXPECT_EQ(m.CurrentState(), &run);

    engine.Destroy(host.gameObject());
    m.SetState(&walkA);
    captured.Raise();
    EXPECT_EQ(m.CurrentState(), &walkA) << "the subscription died with its owner";
}

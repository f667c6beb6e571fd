// Events: ordered subscriptions, snapshot raising, owner-bound lifetimes, unsubscribing by method and object.

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Event.h"

using namespace rt_test;

namespace {

struct Listener : rt::Component {
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void(Listener&)> react; ///< runs inside the callback
    void On(int v) {
        log->push_back(name + std::to_string(v));
        if (auto work = react) work(*this); // a copy: it may clear itself
    }
    void Other(int) { log->push_back(name + "-other"); }
};

struct Fixture {
    rt::Engine engine;
    rt::Event<int> ev;
    std::vector<std::string> log;
    Listener& Make(const std::string& name) {
        Listener& l = engine.CreateObject(name).AddComponent<Listener>();
        l.name = name, l.log = &log;
        return l;
    }
    std::vector<std::string> Raise(int v) {
        log.clear();
        ev.Raise(v);
        return log;
    }
};

} // namespace

TEST(Event, RaisesASnapshotSoUnsubscribingDuringARaiseIsSafe) {
    Fixture f;
    Listener &a = f.Make("a"), &b = f.Make("b"), &c = f.Make("c");
    for (Listener* l : {&a, &b, &c})
        f.ev.Subscribe(l, &Listener::On);
    EXPECT_EQ(f.Raise(1), (Lines{"a1", "b1", "c1"})) << "in subscription order";

    // a removes itself and b: the raise under way still calls the list as it was when it began.
    a.react = [&](Listener& self) {
        f.ev.Unsubscribe(&self, &Listener::On);
        f.ev.Unsubscribe(&b, &Listener::On);
    };
    EXPECT_EQ(f.Raise(2), (Lines{"a2", "b2", "c2"}));
    EXPECT_EQ(f.Raise(3), (Lines{"c3"}));
    EXPECT_EQ(f.ev.Count(), 1u);
}

TEST(Event, SubscriberAddedDuringARaiseWaitsForTheNextOne) {
    Fixture f;
    Listener &a = f.Make("a"), &late = f.Make("late");
    f.ev.Subscribe(&a, &Listener::On);
    a.react = [&](Listener& self) {
        self.react = nullptr;
        f.ev.Subscribe(&late, &Listener::On);
    };
    EXPECT_EQ(f.Raise(1), (Lines{"a1"}));
    EXPECT_EQ(f.Raise(2), (Lines{"a2", "late2"}));
}

TEST(Event, DestroyedOwnerIsNeverCalledEvenBeforeItIsFreed) {
    Fixture f;
    Listener &a = f.Make("a"), &b = f.Make("b"), &c = f.Make("c");
    f.ev.Subscribe(&a, &Listener::On);
    f.ev.Subscribe(&b, &Listener::On);
    f.ev.Subscribe(&c, [&f](int v) { f.log.push_back("lambda" + std::to_string(v)); });
    uint64_t freeId = f.ev.Subscribe(nullptr, [&f](int v) { f.log.push_back("free" + std::to_string(v)); });
    // a destroys b in the middle of a raise: b is skipped in that very raise.
    a.react = [&](Listener& self) {
        self.react = nullptr;
        f.engine.Destroy(b.gameObject());
    };
    EXPECT_EQ(f.Raise(1), (Lines{"a1", "lambda1", "free1"}));
    f.engine.Destroy(c);
    EXPECT_EQ(f.Raise(2), (Lines{"a2", "free2"})) << "an owner-bound callback dies with its owner";
    f.engine.Frame(kFrameTime); // b and c are freed now
    EXPECT_EQ(f.Raise(3), (Lines{"a3", "free3"}));
    f.ev.Unsubscribe(freeId);
    EXPECT_EQ(f.Raise(4), (Lines{"a4"}));
    EXPECT_EQ(f.ev.Count(), 1u);
}

TEST(Event, UnsubscribeRemovesOnlyTheSameMethodOnTheSameObject) {
    Fixture f;
    Listener &a = f.Make("a"), &b = f.Make("b");
    f.ev.Subscribe(&a, &Listener::On);
    f.ev.Subscribe(&b, &Listener::On);
    f.ev.Subscribe(&a, &Listener::Other);
    f.ev.Unsubscribe(&a, &Listener::Other);
    f.ev.Subscribe(&a, &Listener::Other);
    EXPECT_EQ(f.Raise(1), (Lines{"a1", "b1", "a-other"}));
    f.ev.Unsubscribe(&b, &Listener::Other); // never subscribed: nothing changes
    EXPECT_EQ(f.Raise(2), (Lines{"a2", "b2", "a-other"}));
    f.ev.Unsubscribe(&b, &Listener::On);
    EXPECT_EQ(f.Raise(3), (Lines{"a3", "a-other"}));
    f.ev.Unsubscribe(&a, &Listener::On);
    f.ev.Unsubscribe(&a, &Listener::On); // a second time removes nothing else
    EXPECT_EQ(f.Raise(4), (Lines{"a-other"}));
}

// A subscriber that raises the same event again (a state change from inside a state notification) nests
// raises; each level sees its own snapshot.
TEST(Event, NestedRaisesRunInsideTheOuterOneAndLeaveItIntact) {
    Fixture f;
    Listener &a = f.Make("a"), &b = f.Make("b");
    f.ev.Subscribe(&a, &Listener::On);
    f.ev.Subscribe(&b, &Listener::On);
    int depth = 0;
    a.react = [&](Listener&) {
        if (depth < 3) ++depth, f.ev.Raise(depth * 10);
    };
    EXPECT_EQ(f.Raise(0), (Lines{"a0", "a10", "a20", "a30", "b30", "b20", "b10", "b0"}));
    depth = 0;
    EXPECT_EQ(f.Raise(0), (Lines{"a0", "a10", "a20", "a30", "b30", "b20", "b10", "b0"}));
}

// A new subscriber that happens to get the freed address of a destroyed one must be able to unsubscribe
// itself (and not the dead entry).
TEST(Event, UnsubscribeAfterAddressReuseRemovesTheLiveSubscription) {
    Fixture f;
    Listener* first = &f.Make("dead");
    f.ev.Subscribe(first, &Listener::On);
    f.engine.Destroy(first->gameObject());
    f.engine.Frame(kFrameTime);
    Listener* again = nullptr;
    std::vector<rt::GameObject*> keep;
    for (int i = 0; i < 64 && !again; ++i) {
        Listener& l = f.Make("live");
        keep.push_back(&l.gameObject());
        if (&l == first) again = &l;
    }
    if (!again) GTEST_SKIP() << "the allocator did not reuse the address";
    f.ev.Subscribe(again, &Listener::On);
    f.ev.Unsubscribe(again, &Listener::On);
    EXPECT_EQ(f.Raise(1), Lines{});
}

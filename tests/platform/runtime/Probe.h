#pragma once
// A component that writes every lifecycle call it receives into a shared journal, for order tests.

#include <functional>
#include <string>
#include <vector>

#include "common/Frames.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace rt_test {

using testkit::Frames;
using testkit::kFrameTime;

/// Declare it before the engine: the engine's teardown still writes to it.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    /// The lines written since the last call.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

struct Probe : rt::Component {
    Journal* journal = nullptr;
    std::string tag;
    std::function<void(Probe&)> onUpdate; ///< extra work in Update
    float lastDelta = 0;                  ///< deltaTime seen in the latest hook
    int updates = 0, fixedUpdates = 0;

    Probe(Journal& j, std::string t) : journal(&j), tag(std::move(t)) {}
    ~Probe() override { Log("freed"); }

    void Log(const char* what) {
        if (journal) journal->Add(tag + "." + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override {
        ++fixedUpdates, lastDelta = rt::Time::deltaTime();
        Log("FixedUpdate");
    }
    void Update() override {
        ++updates, lastDelta = rt::Time::deltaTime();
        Log("Update");
        // A copy, so the work may clear or replace itself.
        if (auto work = onUpdate) work(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

using Lines = std::vector<std::string>;

} // namespace rt_test

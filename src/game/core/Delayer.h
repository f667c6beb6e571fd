#pragma once
// Runs an action after a delay of game time. The routine is hosted by the level's delayer, so a scene load
// drops every pending action.

#include <functional>

#include "game/core/SingleInstance.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace Orvo {

class Delayer : public rt::Component, public Core::SingleInstance<Delayer, Core::KeepDuplicate> {
public:
    /// Invokes `action` once, `delay` seconds of game time from now.
    void Delay(std::function<void()> action, float delay);
    /// The same two steps as a routine that has not started yet.
    static rt::Routine DelayCoroutine(std::function<void()> action, float delay);

    void Awake() override;
};

} // namespace Orvo

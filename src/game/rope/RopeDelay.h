#pragma once
// Delayed calls of the rope components, hosted by the level's delayer so that a scene load drops them. The
// action runs only if the asking component still exists.

#include <utility>

#include "game/core/Delayer.h"
#include "platform/runtime/Ref.h"

namespace Orvo::RopeDelay {

/// Calls `action(self)` `seconds` of game time from now, unless `self` has been destroyed by then. Without a
/// delayer in the scene the routine runs on `self`.
template <class T, class F> void After(T& self, float seconds, F action) {
    rt::Ref<T> ref(&self);
    auto call = [ref, action = std::move(action)]() mutable {
        if (T* t = ref.Get()) action(*t);
    };
    if (Delayer* d = Delayer::Instance())
        d->Delay(std::move(call), seconds);
    else
        rt::StartCoroutine(self, Delayer::DelayCoroutine(std::move(call), seconds));
}

} // namespace Orvo::RopeDelay

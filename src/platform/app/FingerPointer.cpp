/*
 * Keeps the fingers that are down in order of arrival and passes on only the holder's events, so
 * the UI sees one press, its moves and its release before the next press. A negative holder means
 * nobody, so finger ids must not be negative.
 */
#include "platform/app/FingerPointer.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace rt {

FingerPointer::Finger* FingerPointer::Find(long id) {
    auto it = std::find_if(down_.begin(), down_.end(), [id](const Finger& f) { return f.id == id; });
    return it == down_.end() ? nullptr : &*it;
}

void FingerPointer::Down(long id, Vec2 at, UiSystem& ui) {
    // A repeated press of a known finger only moves its stored place; the UI hears nothing.
    if (Finger* f = Find(id)) {
        f->at = at;
        return;
    }
    down_.push_back({id, at});
    if (holder_ < 0) {
        holder_ = id;
        ui.PointerDown(at);
    }
}

void FingerPointer::Move(long id, Vec2 at, UiSystem& ui) {
    Finger* f = Find(id);
    if (!f) return;
    f->at = at;
    if (id == holder_) ui.PointerMove(at);
}

void FingerPointer::Up(long id, Vec2 at, UiSystem& ui) {
    if (!Find(id)) return;
    // Erased before the handover, so the front is the oldest finger still down, pressed at its
    // last known place.
    std::erase_if(down_, [id](const Finger& f) { return f.id == id; });
    if (id != holder_) return;
    ui.PointerUp(at);
    holder_ = -1;
    if (!down_.empty()) {
        holder_ = down_.front().id;
        ui.PointerDown(down_.front().at);
    }
}

void FingerPointer::Forget() {
    down_.clear();
    holder_ = -1;
}

} // namespace rt

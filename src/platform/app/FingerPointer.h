#pragma once
// Turns a touch screen's fingers into the UI's one pointer. The first finger down is the pointer; other
// fingers are ignored while it stays (a second thumb does not disturb the joystick). When the pointer's
// finger lifts while others are still down, the one that came down first takes over: a new press where it is
// now.

#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

class UiSystem;

class FingerPointer {
public:
    /// Positions are screen pixels (y up), as the UI takes them.
    void Down(long id, Vec2 at, UiSystem& ui);
    void Move(long id, Vec2 at, UiSystem& ui);
    /// A finger lifted or cancelled.
    void Up(long id, Vec2 at, UiSystem& ui);
    /// Forgets every finger down now, without telling the UI (which was told to let go already); their later
    /// moves and lifts are ignored, the next finger down is the pointer.
    void Forget();

    bool holding() const { return holder_ >= 0; }

private:
    struct Finger {
        long id;
        Vec2 at;
    };
    Finger* Find(long id);
    std::vector<Finger> down_; ///< in the order they came down
    long holder_ = -1;
};

} // namespace rt

#include "platform/ui/Joystick.h"

namespace rt {

void Joystick::SetInput(Vec2 v) {
    float m = v.Magnitude();
    // A margin keeps this idempotent: a value it already scaled (whose length may round to just above 1) is
    // left alone when fed again, so a recorded stick replays bit for bit.
    if (m > 1.0f + 1e-5f) v = v / m, m = 1.0f;
    value_ = m <= deadZone ? Vec2{} : v;
}

} // namespace rt

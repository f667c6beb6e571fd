#include "platform/ui/Joystick.h"

namespace rt {

void Joystick::SetInput(Vec2 v) {
    float m = v.Magnitude();
    if (m > 1.0f) v = v / m, m = 1.0f;
    value_ = m <= deadZone ? Vec2{} : v;
}

} // namespace rt

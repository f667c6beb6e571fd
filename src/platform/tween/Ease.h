#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; the Back curves overshoot).

namespace rt {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad, ///< the default of every value tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

/// The eased progress for linear progress `t` in 0..1.
float EaseValue(Ease ease, float t);

} // namespace rt

#pragma once

#include "platform/runtime/Math.h"

namespace Orvo::Actions::Movement {

/// Per-frame smoothing factors of a movement component, set in the scene.
struct TransformInterpolator {
    /// Factor on each frame's step, clamped to 0..1 when used.
    float vectorLerpCoefficient = 1;
    /// Turn smoothing per frame, clamped to 0..1 when used.
    float quaternionLerpCoefficient = 0.2f;
    /// The rotation each turn starts from.
    rt::Quat oldQuaternion{};
};

} // namespace Orvo::Actions::Movement

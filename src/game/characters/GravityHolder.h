#pragma once

namespace Orvo::Actions::Movement {

/// The simple gravity of one movement component.
struct GravityHolder {
    /// Current vertical speed, world units per second (negative = falling).
    float gravityCoefficient = 0;
    /// Fall acceleration, world units per second².
    static constexpr float Gravity = -25.0f;
};

} // namespace Orvo::Actions::Movement

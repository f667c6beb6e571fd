#pragma once

#include <cstdint>

namespace Orvo::Actions::Movement {

/// Whether a character stands or walks, as its movement reports it.
enum class MovementState : int32_t { Idle = 0, Moving = 1 };

} // namespace Orvo::Actions::Movement

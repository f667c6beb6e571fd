#pragma once

#include <cstdint>

namespace Orvo::Core {

/// Game state of the current level.
enum class State : int32_t { Start = 0, Gameplay = 1, Win = 2, Fail = 3 };

/// "Start", "Gameplay", "Win", "Fail", or the number for values past Fail.
const char* StateName(State s);

} // namespace Orvo::Core

#pragma once
// Base of the characters' movement components: the tuned speed.

#include "platform/runtime/Component.h"

namespace Orvo::Actions::Movement {

class MovementBase : public rt::Component {
public:
    float maxSpeed = 0;        ///< world units per second, set per character in the scene
    float speedMultiplier = 1; ///< factor on maxSpeed
};

} // namespace Orvo::Actions::Movement

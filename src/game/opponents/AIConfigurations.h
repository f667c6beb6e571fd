#pragma once
// Removes every computer opponent from the level when the stored opponents switch says so.

#include "platform/runtime/Component.h"

namespace Orvo::Entity::Character::States {

class AIConfigurations : public rt::Component {
public:
    void Awake() override;
};

} // namespace Orvo::Entity::Character::States

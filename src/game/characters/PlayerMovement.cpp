#include "game/characters/PlayerMovement.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Joystick.h"

namespace Orvo::Actions::Movement {

void PlayerMovement::Awake() {
    CharacterControllerMovementBase::Awake();
    joystick = gameObject().engine().FindObjectOfType<rt::Joystick>();
}

void PlayerMovement::CalculateMovement() {
    // Any deflection is full speed: MoveTo normalises. Without a joystick the player only feels gravity.
    rt::Joystick* j = joystick.Get();
    MoveTo(j ? rt::Vec3{j->Horizontal(), 0, j->Vertical()} : rt::Vec3{});
}

RT_REGISTER_COMPONENT(PlayerMovement, ReadMovementFields);

} // namespace Orvo::Actions::Movement

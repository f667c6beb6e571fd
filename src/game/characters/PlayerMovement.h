#pragma once
// The player's movement: the on-screen joystick's deflection, screen x to world x and screen y to world z.

#include "game/characters/CharacterControllerMovementBase.h"

namespace rt {
class Joystick;
}

namespace Orvo::Actions::Movement {

class PlayerMovement : public CharacterControllerMovementBase {
public:
    /// The scene's joystick, found by type at creation.
    rt::Ref<rt::Joystick> joystick;

    void CalculateMovement() override;
    void Rotate(rt::Vec3 data) override { TurnTowards(data); }
    void Awake() override;
};

} // namespace Orvo::Actions::Movement

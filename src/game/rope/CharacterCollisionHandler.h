#pragma once
// Judges a character's contacts with ropes and carries the event of its own rope being cut. Running into
// another character's rope cuts it; the player running into its own rope outside its own area, away from
// the rope's end, cuts its own.

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Collider;
struct Collision;
} // namespace rt
namespace Orvo::Actions::Animations {
class AnimationController;
}
namespace Orvo::Actions::Movement {
class CharacterControllerMovementBase;
}

namespace Orvo {

class CharacterLineHandler;
class CharacterAreaChecker;
class LineCollision;

class CharacterCollisionHandler : public rt::Component {
public:
    rt::Ref<CharacterLineHandler> characterLineHandler;
    rt::Ref<Actions::Movement::CharacterControllerMovementBase> movementBase;
    /// On the character or below.
    rt::Ref<Actions::Animations::AnimationController> animationController;
    rt::Ref<CharacterAreaChecker> areaChecker;
    /// Raised once when this character's rope is cut.
    rt::Event<> OnCut;
    /// Raised when this character has cut a rope (its own, for a self-cut), with the rope and the cut point.
    rt::Event<LineCollision&, rt::Vec3> OnRopeCut;

    void Awake() override;
    /// A solid contact of the character's detection collider.
    virtual void LineCollided(const rt::Collision& collision);
    /// A contact known only by the other collider: only other characters' ropes are cut this way.
    void LineCollided(rt::Collider& other);
    /// This character's rope has been cut: raises OnCut, stops the character and plays its fall.
    void OnLineCut();

    void OnControllerColliderHit(const rt::ControllerColliderHit& hit) override;

protected:
    CharacterCollisionHandler() = default;
    /// The character ran into its own rope away from its end, outside its own area.
    virtual void SelfRopeBreak(LineCollision& lineCollision);

private:
    void BreakCheck(LineCollision* r);
    /// Cuts `r` at the cut point and raises OnRopeCut if this was the cut that took effect.
    void Break(LineCollision& r);
    bool IsOurRope(const LineCollision& r) const;
    /// Two thirds of a unit in front of the character.
    rt::Vec3 CutPoint() const;
};

} // namespace Orvo

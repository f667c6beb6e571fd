/*
 * Turns contacts between a character and ropes into cuts, and runs the character's own fall once
 * its rope is cut. Contacts arrive through the two LineCollided overloads: both pass other
 * characters' ropes to BreakCheck, the Collision overload can also lead to SelfRopeBreak, and
 * either way ends in Break. OnLineCut serves the opposite direction: the line handler calls it on
 * the character whose rope was cut.
 */
#include "game/rope/CharacterCollisionHandler.h"

#include "game/characters/AnimationController.h"
#include "game/characters/CharacterControllerMovementBase.h"
#include "game/posts/ICharacterInteractable.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/LineCollision.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void CharacterCollisionHandler::Awake() {
    characterLineHandler = GetComponent<CharacterLineHandler>();
    movementBase = GetComponent<Actions::Movement::CharacterControllerMovementBase>();
    animationController = GetComponentInChildren<Actions::Animations::AnimationController>();
    areaChecker = GetComponent<CharacterAreaChecker>();
}

rt::Vec3 CharacterCollisionHandler::CutPoint() const {
    return transform().position() + transform().forward() / 1.5f;
}

bool CharacterCollisionHandler::IsOurRope(const LineCollision& r) const {
    return r.lineHandler.Get() == characterLineHandler.Get();
}

void CharacterCollisionHandler::BreakCheck(LineCollision* r) {
    if (!r || IsOurRope(*r)) return;
    Break(*r);
    if (auto* anim = animationController.Get()) anim->SetAnimation("Cut");
}

void CharacterCollisionHandler::LineCollided(const rt::Collision& collision) {
    LineCollision* r =
        collision.collider ? collision.collider->GetComponentInParent<LineCollision>() : nullptr;
    BreakCheck(r);
    const CharacterAreaChecker* checker = areaChecker.Get();
    // Ropes of others were dealt with by BreakCheck, so only the own rope goes further. A
    // character without an area checker counts as outside, and the test for empty contacts must
    // come before front() below.
    if (!r || !IsOurRope(*r) || (checker && checker->isInside()) || collision.contacts.empty()) return;
    const rt::Vec3 p = collision.contacts.front().point;
    const CharacterLineHandler* own = characterLineHandler.Get();
    const LineCollision* ownBody = own ? own->lineCollision.Get() : nullptr;
    // The rope ends at the character itself, so a contact within the end collider is no self-cut.
    if (!ownBody || !ownBody->IsInsideLastPointCollider(p)) SelfRopeBreak(*r);
}

void CharacterCollisionHandler::LineCollided(rt::Collider& other) {
    BreakCheck(other.GetComponentInParent<LineCollision>());
}

void CharacterCollisionHandler::SelfRopeBreak(LineCollision& lineCollision) {
    Break(lineCollision);
}

void CharacterCollisionHandler::Break(LineCollision& r) {
    // Read before BreakRope, so that touching a rope that was already cut does not raise OnRopeCut
    // again.
    const bool wasCut = r.isCut;
    const rt::Vec3 at = CutPoint();
    r.BreakRope(at);
    if (!wasCut) OnRopeCut.Raise(r, at);
}

void CharacterCollisionHandler::OnLineCut() {
    OnCut.Raise();
    if (auto* movement = movementBase.Get()) movement->Deactivate();
    if (auto* anim = animationController.Get()) anim->SetAnimation("Fall");
}

void CharacterCollisionHandler::OnControllerColliderHit(const rt::ControllerColliderHit& hit) {
    if (!hit.collider) return;
    // Only the first live component with the interface gets the hit; parents and children of the
    // object are not searched.
    for (const auto& c : hit.collider->gameObject().components())
        if (c->IsAlive())
            if (auto* interactable = dynamic_cast<ICharacterInteractable*>(c.get())) {
                interactable->Interacted(hit);
                return;
            }
}

} // namespace Orvo

#include "game/rope/LineDetectionTrigger.h"

#include "game/core/Layers.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/RopeDelay.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

using Utility::Layers;

namespace {
/// The sphere swept ahead to tell a post from a rope, and how far; world units.
constexpr float kPostProbeRadius = 1.0f;
constexpr float kPostProbeDistance = 0.25f;
/// How long the collider stays solid waiting for a contact with a point, seconds.
constexpr float kSolidWindow = 0.1f;
} // namespace

void LineDetectionTrigger::Awake() {
    characterCollisionHandler = GetComponentInParent<CharacterCollisionHandler>();
    collider = GetComponent<rt::Collider>();
}

void LineDetectionTrigger::OnTriggerEnter(rt::Collider& other) {
    rt::Collider* own = collider.Get();
    if (!own) return;
    // A post just ahead (the rope there is the one being wound round it): ignore the contact. The sweep's
    // first hit decides; a post the sphere already overlaps where it starts is no hit of the sweep.
    rt::RaycastHit hit;
    if (rt::Physics::SphereCast(transform().position(), kPostProbeRadius, transform().forward(), hit,
                                kPostProbeDistance, Layers::Mask(Layers::wrapper)) &&
        hit.collider->gameObject().GetComponent<RopeWrapperBase>())
        return;
    own->SetIsTrigger(false);
    // One delayed check per trigger contact, each judging the collider it was made for. A check that finds
    // the collider a trigger again does nothing: a solid contact came first and was judged.
    rt::Ref<rt::Collider> touched(&other);
    RopeDelay::After(*this, kSolidWindow, [touched](LineDetectionTrigger& self) {
        rt::Collider* c = self.collider.Get();
        // A trigger again: the solid contact has already been judged.
        if (!c || c->isTrigger()) return;
        // Deactivated meanwhile (its own rope was cut): a cut character cuts nothing more.
        if (!self.gameObject().activeInHierarchy()) return;
        if (CharacterCollisionHandler* handler = self.characterCollisionHandler.Get())
            if (rt::Collider* o = touched.Get()) handler->LineCollided(*o);
        c->SetIsTrigger(true);
    });
}

void LineDetectionTrigger::OnCollisionEnter(const rt::Collision& collision) {
    if (CharacterCollisionHandler* handler = characterCollisionHandler.Get())
        handler->LineCollided(collision);
    if (rt::Collider* c = collider.Get()) c->SetIsTrigger(true);
}

RT_REGISTER_COMPONENT_PLAIN(LineDetectionTrigger);

} // namespace Orvo

#include "game/cutting/ScissorPositionHandler.h"

#include "game/characters/CharacterControllerMovementBase.h"
#include "game/presentation/AtlasHolderSO.h"
#include "game/presentation/CharacterColorChanger.h"
#include "game/presentation/CharacterColorHandler.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/RopeDelay.h"
#include "platform/assets/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

using Actions::Movement::CharacterControllerMovementBase;
using Actions::Movement::MovementState;

namespace {
/// The scissors take the character's colour this long after creation, seconds (the colour is chosen in
/// the first frames).
constexpr float kPaintDelay = 0.5f;
/// Length of the grow and shrink, seconds.
constexpr float kScaleDuration = 0.25f;
} // namespace

void ScissorPositionHandler::Awake() {
    holder_ = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    if (auto* movement = GetComponentInParent<CharacterControllerMovementBase>())
        movement->OnMovementStateChanged.Subscribe(this, &ScissorPositionHandler::ChangeScissorTransform);
    RopeDelay::After(*this, kPaintDelay, [](ScissorPositionHandler& self) { self.PaintScissors(); });
    if (auto* checker = GetComponentInParent<CharacterAreaChecker>()) {
        checker->OnInsideArea.Subscribe(this, &ScissorPositionHandler::OnInsideArea);
        checker->OnOutsideArea.Subscribe(this, &ScissorPositionHandler::OnOutsideArea);
    }
    if (auto* collision = GetComponentInParent<CharacterCollisionHandler>())
        collision->OnCut.Subscribe(this, &ScissorPositionHandler::OnCut);
}

void ScissorPositionHandler::OnCut() {
    // The scissors go with their character: they shrink away while its model fades, then hide, and no
    // later area report brings them back.
    cut_ = true;
    rt::Transform* holder = holder_.Get();
    if (!holder) return;
    scaleTween_.Kill();
    rt::Ref<ScissorPositionHandler> self(this);
    scaleTween_ = rt::Tween::Scale(*holder, 0.0f, CharacterColorChanger::kFadeDuration).OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void ScissorPositionHandler::PaintScissors() {
    rt::Transform* holder = holder_.Get();
    auto* colors = GetComponentInParent<Entity::Character::States::CharacterColorHandler>();
    if (!holder || !colors || !colors->atlas) return;
    // The loaded model's renderers sit below the model holder, not on the holder's children themselves.
    std::vector<rt::Renderer*> renderers;
    holder->gameObject().GetComponentsInChildren<rt::Renderer>(renderers, true);
    for (rt::Renderer* r : renderers)
        r->SetSharedMaterial(colors->atlas->atlasMaterial);
}

void ScissorPositionHandler::OnInsideArea(rt::Vec3, bool) {
    InsideTrigger(true);
}

void ScissorPositionHandler::OnOutsideArea() {
    InsideTrigger(false);
}

void ScissorPositionHandler::InsideTrigger(bool inside) {
    rt::Transform* holder = holder_.Get();
    if (!holder || cut_) return;
    // A new report replaces a grow or shrink still under way, so the two never fight over the scale.
    scaleTween_.Kill();
    scaleTween_ = rt::Tween::Scale(*holder, inside ? 0.0f : 1.0f, kScaleDuration);
}

void ScissorPositionHandler::ChangeScissorTransform(MovementState state) {
    rt::Transform* holder = holder_.Get();
    if (!holder) return;
    for (const Entity::TransformProperties& p : transformProperties)
        if (p.movementState == state) {
            holder->SetLocalPosition(p.localPosition);
            holder->SetLocalRotation(rt::Quat::Euler(p.localEulerAngles));
            return;
        }
}

RT_REGISTER_COMPONENT(ScissorPositionHandler, [](rt::ContentReader& r, ScissorPositionHandler& c) {
    c.transformProperties.clear();
    r.Records("transformProperties", [&c](size_t, rt::ContentReader& p) {
        Entity::TransformProperties t;
        p.Enum("movementState", t.movementState, {"Idle", "Moving"});
        p.Field("localPosition", t.localPosition);
        p.Field("localEulerAngles", t.localEulerAngles);
        p.Field("localScale", t.localScale);
        c.transformProperties.push_back(t);
    });
});

} // namespace Orvo

/*
 * Drives a post's look as ropes take and release it. Creation finds the colour handler, records
 * the rest scale and starts an endless idle jump. A touch goes through AddToHandler, which
 * recolours the post and, on the first touch since release, plays a pop and a halo; Reset makes it
 * free again.
 */
#include "game/posts/RopeWrapperBase.h"

#include "game/posts/WrapperColorHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

namespace {
constexpr float kJumpHeightScale = 2.0f; ///< local y scale at the top of the idle jump
constexpr float kJumpSeconds = 0.25f;    ///< one way; the yo-yo brings it back
constexpr float kJumpPause = 3.0f;       ///< seconds between jump starts
constexpr float kPopScale = 1.5f;        ///< sideways local scale at the height of the pop
constexpr float kPopSeconds = 0.2f;      ///< one way
constexpr float kHaloScale = 0.75f;      ///< uniform local scale the halo grows to
constexpr float kHaloRestScale = 0.1f;   ///< the halo's scale while hidden
constexpr float kHaloSeconds = 1.0f;
} // namespace

void RopeWrapperBase::Awake() {
    OnCreated();
}

void RopeWrapperBase::OnCreated() {
    colorHandler = GetComponentInChildren<WrapperColorHandler>(true);
    // Read before the jump starts, because the jump changes the y scale that a forced Reset must
    // restore.
    initScale = transform().localScale();
    rt::StartCoroutine(*this, StillJumping());
}

rt::Routine RopeWrapperBase::StillJumping() {
    for (;;) {
        // Two yoyo loops of 0.25 s take 0.5 s, leaving 2.5 s of rest before the next start.
        rt::Tween::ScaleY(transform(), kJumpHeightScale, kJumpSeconds).SetLoops(2, rt::LoopType::Yoyo);
        co_await rt::Seconds{kJumpPause};
    }
}

void RopeWrapperBase::AddToHandler(const CharacterWrapperHandler& wrapperHandler) {
    // The second check keeps a post that was released and touched again during its pop from
    // starting another from a half-changed scale.
    if (!isTaken_ && !seq.IsPlaying()) {
        rt::Transform& t = transform();
        seq = rt::Tween::Sequence(*this);
        seq.Append(rt::Tween::ScaleX(t, kPopScale, kPopSeconds).SetLoops(2, rt::LoopType::Yoyo))
            .Join(rt::Tween::ScaleZ(t, kPopScale, kPopSeconds).SetLoops(2, rt::LoopType::Yoyo));
    }
    // Must come before PlayHalo, which takes its tint from the atlas stored here.
    SetColor(wrapperHandler.atlasHolderSo());
    if (!isTaken_) PlayHalo();
    // Set last, as both checks above need the value from before this touch.
    isTaken_ = true;
}

void RopeWrapperBase::PlayHalo() {
    rt::SpriteRenderer* sprite = haloSprite.Get();
    if (!sprite) return;
    // A halo still fading from an earlier touch would hide the new one when it completes.
    haloSeq.Kill();
    rt::Transform& haloTransform = sprite->transform();
    haloSeq = rt::Tween::Sequence(*this);
    sprite->gameObject().SetActive(true);
    haloSeq.Append(rt::Tween::Scale(haloTransform, kHaloScale, kHaloSeconds));
    if (atlas_) sprite->color = atlas_->atlasColor;
    rt::Rgba c = sprite->color;
    rt::Rgba clear = c;
    clear.a = 0;
    // Joined, so the fade runs alongside the growth and both finish after one second.
    haloSeq.Join(rt::Tween::Color(
        *sprite, [sprite] { return sprite->color; }, [sprite](rt::Rgba v) { sprite->color = v; }, clear,
        kHaloSeconds));
    // The callback holds a Ref rather than the raw pointer, so it can check that the sprite still
    // exists.
    rt::Ref<rt::SpriteRenderer> halo = haloSprite;
    haloSeq.OnComplete([halo, c] {
        rt::SpriteRenderer* s = halo.Get();
        if (!s) return;
        rt::Rgba opaque = c;
        opaque.a = 1;
        s->color = opaque;
        // Back to 0.1 so that the next halo grows from small to 0.75 again.
        s->transform().SetLocalScale({kHaloRestScale, kHaloRestScale, kHaloRestScale});
        s->gameObject().SetActive(false);
    });
}

void RopeWrapperBase::SetColor(const AtlasHolderPtr& so) {
    atlas_ = so;
    if (WrapperColorHandler* h = colorHandler.Get()) h->ChangeToTakenColor(so);
}

void RopeWrapperBase::Reset(bool force) {
    WrapperColorHandler* h = colorHandler.Get();
    if (force) {
        isTaken_ = false;
        if (h) h->ChangeToInitColor();
        transform().SetLocalScale(initScale);
    }
    // After a forced reset this repeats the release harmlessly for a post outside; without force
    // it is the only way to be released.
    if (!isInsideArea_) {
        isTaken_ = false;
        if (h) h->ChangeToInitColor();
    }
}

void RopeWrapperBase::Interacted(const rt::ControllerColliderHit&) {}

// A clone starts with the template's references; mapping points them at the clone's own children.
void RopeWrapperBase::RemapReferences(const rt::CloneMap& map) {
    haloSprite = map.Map(haloSprite);
    pointsParent = map.Map(pointsParent);
}

} // namespace Orvo

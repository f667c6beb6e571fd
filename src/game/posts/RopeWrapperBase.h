#pragma once
// One post of the field: whether a rope has taken it, whether it stands inside a captured area, the colour it
// shows, and its small animations (an idle jump, and a pop with a halo when first taken).

#include "game/posts/ICharacterInteractable.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Tween.h"

namespace Orvo {

class WrapperColorHandler;
class CharacterWrapperHandler;

class RopeWrapperBase : public rt::Component, public ICharacterInteractable {
public:
    /// A rope has touched the post since it was last released; it shows a character colour.
    bool isTaken() const { return isTaken_; }
    /// The post lies inside a captured area. Only ever set, never cleared.
    bool isInsideArea() const { return isInsideArea_; }
    void SetIsInsideArea(bool value) { isInsideArea_ = value; }
    /// The colour the post showed last; none until first coloured.
    const AtlasHolderPtr& atlas() const { return atlas_; }
    /// World position of the post.
    rt::Vec3 Position() const { return transform().position(); }

    /// The flat halo under the post, inactive while idle (set in the scene).
    rt::Ref<rt::SpriteRenderer> haloSprite;
    /// Its first four children mark sample points around the post (set in the scene).
    rt::Ref<rt::Transform> pointsParent;

    /// Touched by the rope of `wrapperHandler`'s character; called every frame while the rope touches it, so
    /// only the first touch animates.
    void AddToHandler(const CharacterWrapperHandler& wrapperHandler);
    /// Shows colour `so` (none keeps the current look).
    void SetColor(const AtlasHolderPtr& so);
    /// Releases the post. Without `force` a post inside an area stays taken and coloured; with `force` the
    /// neutral look and the initial scale come back in any case.
    void Reset(bool force);

    void Interacted(const rt::ControllerColliderHit& hit) override;

    void Awake() override;
    void RemapReferences(const rt::CloneMap& map) override;

    /// The pop and halo sequences (for tests and callers that wait for them).
    const rt::SequenceHandle& popSequence() const { return seq; }
    const rt::SequenceHandle& haloSequence() const { return haloSeq; }
    rt::Vec3 initialScale() const { return initScale; }

protected:
    RopeWrapperBase() = default;
    /// Copies the scene-set references; flags, colour and animations start fresh.
    RopeWrapperBase(const RopeWrapperBase& o)
        : rt::Component(o), haloSprite(o.haloSprite), pointsParent(o.pointsParent) {}

    /// Creation hook of the post.
    virtual void OnCreated();

private:
    rt::Routine StillJumping();
    void PlayHalo();

    bool isTaken_ = false;
    rt::Ref<WrapperColorHandler> colorHandler;
    rt::Vec3 initScale{1, 1, 1};
    rt::SequenceHandle seq;
    rt::SequenceHandle haloSeq;
    bool isInsideArea_ = false;
    AtlasHolderPtr atlas_;
};

} // namespace Orvo

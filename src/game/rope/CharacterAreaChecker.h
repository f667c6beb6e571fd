#pragma once
// Looks straight down from the character every physics step and reports, once per change, when it steps off
// its own area and when it steps back on. Standing over another character's area changes nothing.

#include "game/core/Layers.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Collider;
struct RaycastHit;
} // namespace rt

namespace Orvo {

class CharacterAreaCreator;

class CharacterAreaChecker : public rt::Component {
public:
    /// The character's own area creator, on the same object.
    rt::Ref<CharacterAreaCreator> areaCreator;
    /// On the own area: where the ray met it (the character's position for the first report), and whether
    /// the character has just come back from outside.
    rt::Event<rt::Vec3, bool> OnInsideArea;
    /// The character has left its own area.
    rt::Event<> OnOutsideArea;
    /// The physics-step check runs only when true (from 0.5 s after creation).
    bool canCheck = false;

    bool isInside() const { return isInside_; }

    /// The layers the check's ray looks at.
    static constexpr int kAreaLayers = Utility::Layers::Mask(Utility::Layers::areaMesh);

    /// Whether the check's downward ray from `p` meets the area of `own` first (not another character's area
    /// lying over it, nor a gap in its triangles): how a character outside comes home. `hit` is that hit.
    static bool OwnAreaFirstBelow(rt::Vec3 p, const CharacterAreaCreator* own, rt::RaycastHit& hit);
    /// A box around that ray from `p`, with room to spare for rounding: a collider whose bounds stay clear
    /// of it cannot change the answer.
    static rt::Bounds HomeRayBounds(rt::Vec3 p);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    bool isInside_ = true;
    /// The area the ray met at the last check inside, and the own area it met at the last check outside.
    rt::Ref<rt::Collider> areaBelow_, ownAreaBelow_;
};

} // namespace Orvo

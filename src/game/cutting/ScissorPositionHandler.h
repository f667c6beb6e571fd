#pragma once
// The scissors a character carries: full size while the character is outside its own area and shrunk away
// while it is inside, posed for standing or running, in the character's colour; gone with the character
// when it is cut. The first child of this object is the scissors holder; the scissors model lies somewhere
// below it.

#include <vector>

#include "game/characters/MovementState.h"
#include "game/presentation/ModelAsset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Tween.h"

namespace Orvo {

class ScissorPositionHandler : public rt::Component {
public:
    /// One pose of the holder per movement state (set in the scene); the first entry for a state counts.
    std::vector<Entity::TransformProperties> transformProperties;

    /// Shrinks the scissors away (`inside`) or grows them to full size, over 0.25 s.
    void InsideTrigger(bool inside);
    /// Places the holder at once in the pose for `state`; a state without a pose changes nothing.
    void ChangeScissorTransform(Actions::Movement::MovementState state);

    void Awake() override;

private:
    void PaintScissors();
    void OnInsideArea(rt::Vec3 point, bool willCreateArea);
    void OnOutsideArea();
    void OnCut();

    rt::Ref<rt::Transform> holder_;
    rt::TweenHandle scaleTween_;
    /// The character was cut: the scissors are leaving for good.
    bool cut_ = false;
};

} // namespace Orvo

#pragma once
// One point of a rope: the anchor, a bend point on a post, or the end point at the character. Shared by
// reference between the rope, its cut pieces and their animation.

#include <memory>

#include "game/posts/RopeWrapperBase.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class AnimationCurve;

struct RopePoint {
    /// World position.
    rt::Vec3 pos;
    /// Bend point: unit direction towards the character when it was laid. End point: previous point to the
    /// character, rewritten every frame. Anchor: zero.
    rt::Vec3 dir;
    /// The post the point lies on; none for the end point and the first anchor.
    rt::Ref<RopeWrapperBase> ropeWrapper;
    /// Cluster of bend points around one post, from 1 along the rope; 0 = not grouped, −1 = cut piece.
    int batchIndex = 0;
    // State of the cut animation.
    float timer = 0, curveTimer = 0, delay = 0, initY = 0;
    rt::Vec3 dirToPrev;

    RopePoint() = default;
    RopePoint(rt::Vec3 pos_, rt::Vec3 dir_, RopeWrapperBase* ropeWrapper_)
        : pos(pos_), dir(dir_), ropeWrapper(ropeWrapper_) {}

    /// Prepares the cut animation: start `delay` seconds in, sliding along `dirToPrev` (flattened).
    void InitAnimation(float delay, rt::Vec3 dirToPrev);
    /// One frame of the cut animation; `speed` scales the curve time against game time.
    void Animate(float speed, const AnimationCurve& animationCurve);
};

using RopePointPtr = std::shared_ptr<RopePoint>;

} // namespace Orvo

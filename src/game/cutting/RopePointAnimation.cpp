// The per-point motion of a cut rope's pieces.

#include "game/cutting/AnimationCurve.h"
#include "game/rope/RopePoint.h"
#include "platform/runtime/Time.h"

namespace Orvo {

namespace {
/// The point slides only while its curve time is below this.
constexpr float kSlideUntil = 0.5f;
/// The slide step per frame is the curve time divided by this, world units.
constexpr float kSlideDivisor = 10.0f;
} // namespace

void RopePoint::InitAnimation(float delay_, rt::Vec3 dirToPrev_) {
    delay = delay_;
    dirToPrev = {dirToPrev_.x, 0, dirToPrev_.z};
    initY = pos.y;
}

void RopePoint::Animate(float speed, const AnimationCurve& animationCurve) {
    const float dt = rt::Time::deltaTime();
    timer += dt;
    if (timer <= delay) return;
    curveTimer += dt * speed;
    const float h = initY + animationCurve.Evaluate(curveTimer);
    // The step grows with the curve time and is taken once per frame.
    if (curveTimer < kSlideUntil) {
        pos.x += dirToPrev.x * curveTimer / kSlideDivisor;
        pos.z += dirToPrev.z * curveTimer / kSlideDivisor;
    }
    pos.y = h;
}

} // namespace Orvo

/*
 * Moves the points of a cut rope's two pieces frame by frame, redraws them and fades both out.
 * StartAnimation takes the pieces over, has InitPoints give each point its delay and direction,
 * and schedules the fade; from then on Update advances the points first and then copies their
 * positions to the line renderers. Progress lives in the points' own timers, so this class keeps
 * only the pieces and their start indices.
 */
#include "game/cutting/LineCutAnimation.h"

#include "game/rope/RopeDelay.h"
#include "platform/assets/Registry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

namespace Orvo {

namespace {
/// Curve time per second of game time.
constexpr float kAnimationSpeed = 0.5f;
/// Length of the fade, seconds.
constexpr float kFadeDuration = 0.75f;
} // namespace

void LineCutAnimation::StartAnimation(Orvo::CutLine line1, Orvo::CutLine line2) {
    canAnimate = true;
    backwardLine = std::move(line1);
    forwardLine = std::move(line2);
    // An empty piece gives -1 here, so the backward loops do not run at all.
    backwardIndex = int(backwardLine.points.size()) - 1;
    forwardIndex = 0;
    InitPoints();
    RopeDelay::After(*this, delayForTransparentLines,
                     [](LineCutAnimation& self) { self.MakeLinesTransparent(); });
}

void LineCutAnimation::InitPoints() {
    // From the cut outwards: each further point starts `delayInc` later and slides away from the cut.
    const std::vector<RopePointPtr>& fw = forwardLine.points;
    for (int i = forwardIndex; i < int(fw.size()); ++i) {
        // The last point has no further neighbour and passes a zero vector. Counting from 0 with
        // delayInc at 0.02, the first three points start after 0, 0.02 and 0.04 seconds.
        const rt::Vec3 v = i + 1 < int(fw.size()) ? fw[size_t(i + 1)]->pos - fw[size_t(i)]->pos : rt::Vec3{};
        fw[size_t(i)]->InitAnimation(delay, v.Normalized());
        delay += delayInc;
    }
    // The second piece counts from zero again, so both pieces start moving at the cut together.
    delay = 0;
    const std::vector<RopePointPtr>& bw = backwardLine.points;
    for (int i = backwardIndex; i >= 0; --i) {
        const rt::Vec3 v = i > 0 ? bw[size_t(i - 1)]->pos - bw[size_t(i)]->pos : rt::Vec3{};
        bw[size_t(i)]->InitAnimation(delay, v.Normalized());
        delay += delayInc;
    }
}

void LineCutAnimation::Update() {
    if (!canAnimate) return;
    IteratePoints();
    SetPoints();
}

void LineCutAnimation::IteratePoints() {
    const std::vector<RopePointPtr>& fw = forwardLine.points;
    for (int i = forwardIndex; i < int(fw.size()); ++i)
        fw[size_t(i)]->Animate(kAnimationSpeed, animationCurve);
    const std::vector<RopePointPtr>& bw = backwardLine.points;
    for (int i = backwardIndex; i >= 0; --i)
        bw[size_t(i)]->Animate(kAnimationSpeed, animationCurve);
}

void LineCutAnimation::SetPoints() {
    for (const Orvo::CutLine* piece : {&backwardLine, &forwardLine}) {
        rt::LineRenderer* renderer = piece->line.Get();
        if (!renderer) continue;
        // The buffer serves both pieces, so without clearing it the second line would also contain
        // the first one's points.
        scratch_.clear();
        for (const RopePointPtr& p : piece->points)
            scratch_.push_back(p->pos);
        renderer->SetPositions(scratch_);
    }
}

void LineCutAnimation::MakeLinesTransparent() {
    for (const Orvo::CutLine* piece : {&backwardLine, &forwardLine}) {
        rt::LineRenderer* renderer = piece->line.Get();
        if (!renderer) continue;
        // The piece's own instance, so the fade leaves the rope's and the other piece's look alone. The
        // tween dies with the piece's renderer.
        rt::MaterialPtr m = renderer->material();
        // The lambdas hold the material by value, because the tween runs on after m has gone out
        // of scope.
        rt::Tween::Fade(
            *renderer, [m] { return m->color; }, [m](rt::Rgba c) { m->color = c; }, 0.0f, kFadeDuration);
    }
}

RT_REGISTER_COMPONENT(LineCutAnimation, [](rt::ContentReader& r, LineCutAnimation& c) {
    ReadCurve(r, "animationCurve", c.animationCurve);
    r.Field("delayInc", c.delayInc);
    r.Field("delayForTransparentLines", c.delayForTransparentLines);
});

} // namespace Orvo

#pragma once
// The recoil of a cut rope's two pieces: from the cut outwards, point after point, each point slides away
// from the cut along its piece and rises or sinks along a height curve; shortly after the start both pieces
// fade out. The pieces stay in the scene, fully transparent.

#include "game/cutting/AnimationCurve.h"
#include "game/cutting/CutLine.h"
#include "platform/runtime/Component.h"

namespace Orvo {

class LineCutAnimation : public rt::Component {
public:
    /// Height offset of a point over its curve time, world units.
    AnimationCurve animationCurve;
    /// True from the start of the animation on.
    bool canAnimate = false;
    /// The anchor-side piece, animated from its last point (at the cut) back to its first.
    Orvo::CutLine backwardLine;
    /// The character-side piece, animated from its first point (at the cut) to its last.
    Orvo::CutLine forwardLine;
    int backwardIndex = 0;
    int forwardIndex = 0;
    /// Running start delay while the points are prepared, seconds.
    float delay = 0;
    /// Extra start delay of each further point away from the cut, seconds.
    float delayInc = 0.02f;
    /// From the start of the animation to the start of the fade, seconds.
    float delayForTransparentLines = 0.5f;

    /// Starts the recoil of the anchor-side piece `line1` and the character-side piece `line2`.
    void StartAnimation(Orvo::CutLine line1, Orvo::CutLine line2);

    void Update() override;

private:
    void InitPoints();
    void IteratePoints();
    void SetPoints();
    void MakeLinesTransparent();

    std::vector<rt::Vec3> scratch_;
};

} // namespace Orvo

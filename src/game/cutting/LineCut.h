#pragma once
// Splits a cut rope into two loose pieces: one from the anchor to the cut and one from the cut to the
// rope's end, each densified between its post clusters and drawn by its own line renderer in place of the
// rope. Plays a burst of sparks and a light haptic, and hands both pieces to the cut animation.

#include <vector>

#include "game/cutting/CutLine.h"
#include "game/rope/ILineCutter.h"
#include "platform/assets/ContentReader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class LineRenderer;
}

namespace Orvo {

class CharacterLineHandler;
class LineCutAnimation;

class LineCut : public rt::Component, public Entity::Line::ILineCutter {
public:
    /// The rope's owner, on this object or an ancestor.
    rt::Ref<CharacterLineHandler> lineHandler;
    rt::Ref<LineCutAnimation> lineCutAnimation;
    /// The rope's line renderer, on this object.
    rt::Ref<rt::LineRenderer> line;
    bool isCut = false;
    /// The burst shown at the cut (set in the scene).
    rt::TemplatePtr cutParticle;

    /// Splits the rope at `cutPoint` (world); only the first call has an effect.
    void CutLine(rt::Vec3 cutPoint) override;

    void Awake() override;

private:
    void ShowParticle(const rt::TemplatePtr& particle, rt::Vec3 pos, float scaleFactor);
    std::vector<RopePointPtr> ArrangePositions(int indexStart, int indexEnd, rt::Vec3 cutPoint,
                                               bool cutPointToEnd);
    void DistributePoints(std::vector<RopePointPtr>& pts);
    Orvo::CutLine MakeLine(const std::vector<RopePointPtr>& points);
};

} // namespace Orvo

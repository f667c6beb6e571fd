#pragma once
// One piece of a cut rope: its own line renderer and its points in drawing order.

#include <utility>
#include <vector>

#include "game/rope/RopePoint.h"
#include "platform/runtime/Ref.h"

namespace rt {
class LineRenderer;
}

namespace Orvo {

struct CutLine {
    rt::Ref<rt::LineRenderer> line;
    /// The rope's own points of the stretch (the same objects) and the points added by the cut.
    std::vector<RopePointPtr> points;

    CutLine() = default;
    CutLine(rt::Ref<rt::LineRenderer> line_, std::vector<RopePointPtr> points_)
        : line(std::move(line_)), points(std::move(points_)) {}
};

} // namespace Orvo

#pragma once
// The layout of a UI object inside its parent's rectangle, beside the object's Transform. Units are canvas
// units (the canvas scaler turns them into pixels); y runs up. The Transform's local scale scales the
// rectangle about its pivot (punch-scale animations use that) and is inherited by the children.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

/// An axis-aligned rectangle, x right and y up.
struct UiRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Where a laid-out rectangle sits: `rect` in the space of its canvas (pixels once the canvas is laid out),
/// drawn scaled by `scale` about `pivot`.
struct UiPlacement {
    UiRect local;    ///< unscaled rectangle in the parent's space (what the children lay out against)
    Vec2 pivotLocal; ///< the pivot in the parent's space
    Vec2 origin;     ///< the pivot in canvas pixels
    float scaleX = 1, scaleY = 1; ///< canvas pixels per local unit
    /// The rectangle in canvas pixels.
    UiRect Screen() const {
        return {{origin.x + (local.min.x - pivotLocal.x) * scaleX,
                 origin.y + (local.min.y - pivotLocal.y) * scaleY},
                {origin.x + (local.max.x - pivotLocal.x) * scaleX,
                 origin.y + (local.max.y - pivotLocal.y) * scaleY}};
    }
};

class RectTransform : public Component {
public:
    /// Corners of the anchor box, fractions of the parent's rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed and scaled about, fraction of its own size.
    Vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from the anchor box's reference point, canvas units.
    Vec2 anchoredPosition{0, 0};
    /// Size beyond the anchor box's size, canvas units (the plain size when both anchors coincide).
    Vec2 sizeDelta{100, 100};

    /// This rectangle inside a parent rectangle, unscaled.
    UiRect RectIn(const UiRect& parent) const;
    /// Placement inside a parent placement, scaled by `scale` (this object's local scale and any press
    /// feedback).
    UiPlacement PlaceIn(const UiPlacement& parent, Vec2 scale) const;

    RT_CLONEABLE(RectTransform)
    RectTransform() = default;
    RectTransform(const RectTransform& o) = default;
};

} // namespace rt

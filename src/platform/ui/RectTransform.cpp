/*
 * Resolves anchors, size and pivot into a rectangle in the parent's units, then into a placement
 * that carries the accumulated scale down the hierarchy.
 */
#include "platform/ui/RectTransform.h"

namespace rt {

UiRect RectTransform::RectIn(const UiRect& parent) const {
    Vec2 ps = parent.size();
    Vec2 aMin{parent.min.x + anchorMin.x * ps.x, parent.min.y + anchorMin.y * ps.y};
    Vec2 aMax{parent.min.x + anchorMax.x * ps.x, parent.min.y + anchorMax.y * ps.y};
    Vec2 size = (aMax - aMin) + sizeDelta;
    // In a parent spanning 0 to 1000, anchors 0 and 1 with sizeDelta -100 and pivot 0.5 give size
    // 900 and pivot position 500, so the rectangle spans 50 to 950.
    Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                  aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    Vec2 min{pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y};
    return {min, min + size};
}

UiPlacement RectTransform::PlaceIn(const UiPlacement& parent, Vec2 scale) const {
    UiRect parentRect = parent.local;
    // Children lay out against the parent's own (unscaled) rectangle, expressed relative to its pivot.
    UiRect r = RectIn(parentRect);
    Vec2 pivotPos{r.min.x + r.size().x * pivot.x, r.min.y + r.size().y * pivot.y};
    UiPlacement out;
    out.local = r;
    out.pivotLocal = pivotPos;
    // The origin moves by the parent's scale alone; this object's own scale enters below, so it
    // grows about a pivot that stays put.
    out.origin = {parent.origin.x + (pivotPos.x - parent.pivotLocal.x) * parent.scaleX,
                  parent.origin.y + (pivotPos.y - parent.pivotLocal.y) * parent.scaleY};
    out.scaleX = parent.scaleX * scale.x;
    out.scaleY = parent.scaleY * scale.y;
    return out;
}

} // namespace rt

/*
 * Joins a canvas to the engine's UiSystem while it is enabled, and turns a screen size into the
 * root placement that its children are laid out against.
 */
#include "platform/ui/Canvas.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"

namespace rt {

float Canvas::ScaleFactor(float width, float height) const {
    const CanvasScaler* s = GetComponent<CanvasScaler>();
    return s ? s->ScaleFactor(width, height) : 1.0f;
}

UiPlacement Canvas::RootPlacement(float width, float height, const Screen::Insets& insets) const {
    float k = ScaleFactor(width, height);
    // Insets that leave no room are ignored rather than collapsing the UI.
    Screen::Insets in = insets;
    if (width - in.left - in.right <= 0 || height - in.top - in.bottom <= 0) in = {};
    UiPlacement p;
    // Dividing by k here and scaling by k below cancel out: 1080 pixels without insets at k = 0.5
    // give a rectangle 2160 units wide that still covers 1080 pixels.
    p.local = {{0, 0}, {(width - in.left - in.right) / k, (height - in.top - in.bottom) / k}};
    p.pivotLocal = {0, 0};
    p.origin = {in.left, in.bottom};
    p.scaleX = p.scaleY = k;
    return p;
}

void Canvas::OnEnable() {
    gameObject().engine().Get<UiSystem>().Add(*this);
}
void Canvas::OnDisable() {
    gameObject().engine().Get<UiSystem>().Remove(*this);
}

} // namespace rt

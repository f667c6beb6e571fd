#include "platform/ui/Canvas.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"

namespace rt {

float Canvas::ScaleFactor(float width, float height) const {
    const CanvasScaler* s = GetComponent<CanvasScaler>();
    return s ? s->ScaleFactor(width, height) : 1.0f;
}

UiPlacement Canvas::RootPlacement(float width, float height) const {
    float k = ScaleFactor(width, height);
    UiPlacement p;
    p.local = {{0, 0}, {width / k, height / k}};
    p.pivotLocal = {0, 0};
    p.origin = {0, 0};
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

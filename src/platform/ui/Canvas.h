#pragma once
// The root of a UI hierarchy, drawn over the 3D picture in screen space. Its rectangle is the whole screen
// in canvas units (screen pixels ÷ the scaler's factor); its children's RectTransforms lay out inside it.

#include "platform/render/Screen.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace rt {

class Canvas : public Component {
public:
    /// Canvases draw in increasing order (ties: the order they were enabled).
    int sortingOrder = 0;

    /// Screen pixels per canvas unit (from a CanvasScaler on the same object; 1 without one).
    float ScaleFactor(float width, float height) const;
    /// The canvas's own placement on a screen of `width`×`height` pixels: the screen less the insets (pixels)
    /// its UI keeps clear, at the scale the whole screen gives.
    UiPlacement RootPlacement(float width, float height, const Screen::Insets& insets = {}) const;

    void OnEnable() override;
    void OnDisable() override;

    RT_CLONEABLE(Canvas)
    Canvas() = default;
    Canvas(const Canvas& o) : Component(o), sortingOrder(o.sortingOrder) {}
};

} // namespace rt

// Content loaders of the UI components.
//
//   {"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight":
//   0}
//   {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5],
//    "anchoredPosition": [0, -200], "sizeDelta": [800, 160]}
//   {"type": "Image", "color": "#ffffffcc", "sprite": "textures/white.png", "type": "Filled"} -- see
//   imageType
//   {"type": "Text", "text": "LEVEL 1", "fontSize": 96, "alignment": "Center"}
//   {"type": "Button", "onClick": [{"target": {"object": "/Canvas/StartPanel"}, "action":
//   "UILevelStart.Disable"}]}
//   {"type": "Joystick", "deadZone": 0.1, "snapX": false, "snapY": false}

#include "platform/assets/Registry.h"
#include "platform/assets/RenderComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"

namespace rt {

RT_REGISTER_COMPONENT(Canvas, [](ContentReader& r, Canvas& c) { r.Field("sortingOrder", c.sortingOrder); });

RT_REGISTER_COMPONENT(CanvasScaler, [](ContentReader& r, CanvasScaler& c) {
    r.Field("referenceResolution", c.referenceResolution);
    r.Field("matchWidthOrHeight", c.matchWidthOrHeight);
    if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0)
        r.Fail("referenceResolution must be positive");
});

RT_REGISTER_COMPONENT(RectTransform, [](ContentReader& r, RectTransform& c) {
    r.Field("anchorMin", c.anchorMin);
    r.Field("anchorMax", c.anchorMax);
    r.Field("pivot", c.pivot);
    r.Field("anchoredPosition", c.anchoredPosition);
    r.Field("sizeDelta", c.sizeDelta);
});

// "type" names the component, so the image's kind is "imageType".
RT_REGISTER_COMPONENT(Image, [](ContentReader& r, Image& c) {
    r.Field("color", c.color);
    r.Texture("sprite", c.sprite);
    r.Enum("imageType", c.type, {"Simple", "Filled"});
    r.Field("fillAmount", c.fillAmount);
    r.Field("round", c.round);
    r.Field("raycastTarget", c.raycastTarget);
});

RT_REGISTER_COMPONENT(Text, [](ContentReader& r, Text& c) {
    r.Field("text", c.text);
    r.Field("fontSize", c.fontSize);
    r.Field("color", c.color);
    r.Enum("alignment", c.alignment,
           {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"});
    r.Field("outline", c.outline);
});

RT_REGISTER_COMPONENT(Button, [](ContentReader& r, Button& c) {
    r.Field("interactable", c.interactable);
    r.Field("pressedScale", c.pressedScale);
    c.bindings.clear();
    r.Records("onClick", [&c](size_t, ContentReader& b) {
        ButtonBinding& binding = c.bindings.emplace_back();
        b.Field("action", binding.action);
        if (!UiActions::Find(binding.action)) b.Fail("unknown button action '" + binding.action + "'");
        b.Reference("target", binding.target);
    });
});

RT_REGISTER_COMPONENT_PLAIN(RectMask);

RT_REGISTER_COMPONENT(Joystick, [](ContentReader& r, Joystick& c) {
    r.Field("deadZone", c.deadZone);
    r.Field("snapX", c.snapX);
    r.Field("snapY", c.snapY);
});

} // namespace rt

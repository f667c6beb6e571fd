#pragma once
// Paints the rope in its character's colour and shows or hides it through the colour's alpha; the renderer
// itself stays on.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class LineRenderer;
}

namespace Orvo::Entity::Line {

class LineColorHandler : public rt::Component {
public:
    /// The line renderer on the same object.
    rt::Ref<rt::LineRenderer> renderer;

    /// Alpha 1 when `visible`, 0 otherwise; red, green and blue stay.
    void ToggleVisibility(bool visible);
    /// Handler of the character's colour event: the rope's own material takes the colour, alpha included.
    void OnAtlasChoosed(AtlasHolderPtr atlas);

    void Awake() override;
};

} // namespace Orvo::Entity::Line

#pragma once
// Shows a post's colour by swapping its renderer's shared material between a character's atlas material and
// the post's neutral one; no material is ever tinted per post.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class WrapperColorHandler : public rt::Component {
public:
    /// The first renderer on this object or below, at creation.
    rt::Ref<rt::Renderer> renderer;
    /// That renderer's material at creation: the neutral look.
    rt::MaterialPtr initMaterial;

    /// Shows `atlasHolderSo`'s atlas material (nothing without a renderer or a colour).
    void ChangeToTakenColor(const AtlasHolderPtr& atlasHolderSo);
    /// Shows the neutral material again.
    void ChangeToInitColor();
    /// Handler of the model loader's event: a post that had no renderer of its own takes the loaded model's.
    void OnModelLoaded(rt::GameObject* model);

    void Awake() override;

    WrapperColorHandler() = default;
    RT_CLONEABLE(WrapperColorHandler)
    WrapperColorHandler(const WrapperColorHandler& o) : rt::Component(o) {}
};

} // namespace Orvo

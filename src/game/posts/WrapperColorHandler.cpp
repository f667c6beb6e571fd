/*
 * Switches a post between its neutral material and a character's atlas material. The renderer
 * comes from the post's own hierarchy or, failing that, from a model loaded later.
 */
#include "game/posts/WrapperColorHandler.h"

#include "game/presentation/ModelLoader.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void WrapperColorHandler::Awake() {
    if (auto* loader = GetComponent<Utility::ModelLoader>())
        loader->OnModelLoaded.Subscribe(this, &WrapperColorHandler::OnModelLoaded);
    // The neutral material must be recorded before the first colour change, which replaces the
    // renderer's shared material.
    renderer = GetComponentInChildren<rt::Renderer>();
    if (rt::Renderer* r = renderer.Get()) initMaterial = r->sharedMaterial();
}

void WrapperColorHandler::ChangeToTakenColor(const AtlasHolderPtr& atlasHolderSo) {
    rt::Renderer* r = renderer.Get();
    if (!r || !atlasHolderSo) return;
    r->SetSharedMaterial(atlasHolderSo->atlasMaterial);
}

// Does nothing while the post still waits for its model.
void WrapperColorHandler::ChangeToInitColor() {
    if (rt::Renderer* r = renderer.Get()) r->SetSharedMaterial(initMaterial);
}

void WrapperColorHandler::OnModelLoaded(rt::GameObject* model) {
    // A post whose renderer came with its template keeps it; one that waited for its model takes the model's.
    if (renderer || !model) return;
    renderer = model->GetComponentInChildren<rt::Renderer>();
    // Recorded together with the renderer, so ChangeToInitColor has the model's own material to
    // return to.
    if (rt::Renderer* r = renderer.Get()) initMaterial = r->sharedMaterial();
}

RT_REGISTER_COMPONENT_PLAIN(WrapperColorHandler);

} // namespace Orvo

/*
 * Keeps a character model's renderers in the chosen colour's material and fades them out on a cut.
 * Colour and model arrive through separate events in either order, so each handler stores its part
 * and calls Apply. The cut swaps in a transparent material, and the end of its fade deactivates
 * the object.
 */
#include "game/presentation/CharacterColorChanger.h"

#include "game/presentation/CharacterColorHandler.h"
#include "game/presentation/ModelConfigs.h"
#include "game/presentation/ModelLoader.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "platform/assets/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace Orvo {

void CharacterColorChanger::Awake() {
    collisionHandler = GetComponentInParent<CharacterCollisionHandler>();
    if (collisionHandler) collisionHandler->OnCut.Subscribe(this, &CharacterColorChanger::MakeTransparent);
    modelLoader = GetComponent<Utility::ModelLoader>();
    if (modelLoader) modelLoader->OnModelLoaded.Subscribe(this, &CharacterColorChanger::OnModelLoaded);
    // A clone per component, because the fade and the texture change write to it and would
    // otherwise show on everything sharing the configured material.
    if (ModelConfigs* configs = ModelConfigs::Instance(); configs && configs->transparentMat)
        transparentMat = configs->transparentMat->Clone();
    if (auto* color = GetComponentInParent<Entity::Character::States::CharacterColorHandler>())
        color->OnAtlasChoosed.Subscribe(this, &CharacterColorChanger::SetAtlasHolder);
}

void CharacterColorChanger::Apply() {
    // Until a colour is chosen, a loaded model keeps its own materials.
    if (!atlasHolderSo) return;
    for (const auto& r : renderers)
        if (r) r->SetSharedMaterial(atlasHolderSo->atlasMaterial);
}

void CharacterColorChanger::SetAtlasHolder(AtlasHolderPtr so) {
    atlasHolderSo = std::move(so);
    Apply();
}

void CharacterColorChanger::OnModelLoaded(rt::GameObject* model) {
    renderers.clear();
    if (model) {
        std::vector<rt::Renderer*> found;
        model->GetComponentsInChildren<rt::Renderer>(found, true);
        for (rt::Renderer* r : found)
            renderers.emplace_back(r);
    }
    Apply();
}

void CharacterColorChanger::MakeTransparent() {
    // Leaving here also skips the deactivation, which only the end of the fade triggers.
    if (!transparentMat || renderers.empty() || !renderers.front()) return;
    rt::MaterialPtr current = renderers.front()->sharedMaterial();
    // The texture must be read before the loop replaces the materials; the first renderer can
    // stand for all since Apply gives them the same one.
    if (current) transparentMat->mainTexture = current->mainTexture;
    for (const auto& r : renderers)
        if (r) r->SetSharedMaterial(transparentMat);
    rt::MaterialPtr fading = transparentMat;
    // The component may be gone when the fade completes, so the callback checks this reference
    // first.
    rt::Ref<CharacterColorChanger> self(this);
    rt::Tween::Fade(
        *this, [fading] { return fading->color; }, [fading](rt::Rgba c) { fading->color = c; }, 0.0f,
        kFadeDuration)
        .OnComplete([self] {
            if (self) self->OnFadeComplete();
        });
}

void CharacterColorChanger::OnFadeComplete() {
    gameObject().SetActive(false);
}

RT_REGISTER_COMPONENT_PLAIN(CharacterColorChanger);

} // namespace Orvo

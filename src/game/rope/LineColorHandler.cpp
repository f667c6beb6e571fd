/*
 * Tints the rope's material from two sides: the colour event replaces the whole colour, visibility
 * only its alpha, so the later of the two decides the alpha. The colour handler is looked up at
 * the root of the hierarchy, so Awake must run while the rope still hangs below its character.
 */
#include "game/rope/LineColorHandler.h"

#include "game/presentation/CharacterColorHandler.h"
#include "platform/assets/Registry.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo::Entity::Line {

void LineColorHandler::Awake() {
    renderer = GetComponent<rt::LineRenderer>();
    // The character is the root of the hierarchy the rope is built in (it is detached only later).
    rt::Transform& root = transform().root();
    if (auto* colors = root.gameObject().GetComponent<Character::States::CharacterColorHandler>())
        colors->OnAtlasChoosed.Subscribe(this, &LineColorHandler::OnAtlasChoosed);
}

void LineColorHandler::OnAtlasChoosed(AtlasHolderPtr atlas) {
    rt::LineRenderer* line = renderer.Get();
    if (!line || !atlas) return;
    line->material()->SetColor("_BaseColor", atlas->atlasColor);
}

void LineColorHandler::ToggleVisibility(bool visible) {
    rt::LineRenderer* line = renderer.Get();
    if (!line) return;
    const rt::MaterialPtr& m = line->material();
    // The colour is read back from the material, so hiding needs no separate copy of it.
    m->SetColor("_BaseColor", m->GetColor("_BaseColor").WithAlpha(visible ? 1.0f : 0.0f));
}

RT_REGISTER_COMPONENT_PLAIN(LineColorHandler);

} // namespace Orvo::Entity::Line

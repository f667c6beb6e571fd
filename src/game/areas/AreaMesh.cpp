/*
 * Puts an area object on its layer as it wakes and shifts the base texture on a material of its
 * own.
 */
#include "game/areas/AreaMesh.h"

#include "game/areas/CharacterAreaCreator.h"
#include "game/core/Layers.h"
#include "platform/assets/Registry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

namespace {
/// Shift of the copies' base texture (into the atlas's edge patch).
constexpr rt::Vec2 kCopyOffset{0, -0.35f};
} // namespace

void AreaMesh::Awake() {
    gameObject().SetLayer(Utility::Layers::areaMesh);
    auto* renderer = GetComponent<rt::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    // Cloned first: changing the shared material in place would shift the texture on other objects
    // using it.
    rt::MaterialPtr copy = renderer->sharedMaterial()->Clone();
    copy->SetTextureOffset("_BaseMap", kCopyOffset);
    renderer->SetSharedMaterial(std::move(copy));
}

RT_REGISTER_COMPONENT_PLAIN(AreaMesh);

} // namespace Orvo

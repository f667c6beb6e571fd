/*
 * Collapses the mesh's texture mapping to the single point (0.5, 0.5).
 */
#include "game/presentation/UVChanger.h"

#include "platform/assets/Registry.h"
#include "platform/render/MeshFilter.h"

namespace Orvo {

void UVChanger::Start() {
    _filter = GetComponent<rt::MeshFilter>();
    if (!_filter || !_filter->sharedMesh) return;
    // Other users of the shared mesh keep their coordinates.
    _mesh = _filter->mesh(); // an instance of its own
    // Sized by the vertices, even if the mesh had no coordinates.
    _mesh->uv.assign(_mesh->vertices.size(), rt::Vec2{0.5f, 0.5f});
    _mesh->Touch();
}

RT_REGISTER_COMPONENT_PLAIN(UVChanger);

} // namespace Orvo

// The scene side of the mesh generator: area objects with their renderer, marker and collider.

#include "game/areas/AreaMesh.h"
#include "game/areas/MeshGenerator.h"
#include "game/areas/Triangulator.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Polygons {

rt::MeshFilter* MeshGenerator::Initialize(rt::MeshFilter* areaFilter,
                                          const std::shared_ptr<AtlasHolderSO>& so,
                                          std::span<const rt::Vec3> positions,
                                          Triangulator::Scratch* scratch) {
    if (!areaFilter) {
        rt::GameObject& obj = rt::Engine::Current().CreateObject("Area");
        areaFilter = &obj.AddComponent<rt::MeshFilter>();
        auto& renderer = obj.AddComponent<rt::MeshRenderer>();
        obj.AddComponent<AreaMesh>();
        obj.AddComponent<rt::MeshCollider>();
        // The marker comes before the material, so this object keeps the colour material without offset.
        if (so) renderer.SetSharedMaterial(so->atlasMaterial);
    }
    std::vector<rt::Vec3> outline(positions.begin(), positions.end());
    if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();
    UpdateArea(areaFilter, outline, scratch);
    areaFilter->transform().SetPosition({0, -0.55f, 0});
    return areaFilter;
}

void MeshGenerator::UpdateArea(rt::MeshFilter* areaFilter, std::span<const rt::Vec3> areaVertices,
                               Triangulator::Scratch* scratch) {
    if (!areaFilter) return;
    // GenerateMesh, without its normals: every one is set to up below.
    const std::vector<rt::Vec2> outline = Vertices2D(areaVertices);
    std::vector<int> triangles =
        scratch ? Triangulator::Triangulate(outline, *scratch) : Triangulator::Triangulate(outline);
    rt::MeshPtr mesh = areaFilter->sharedMesh;
    if (mesh) {
        mesh->Clear();
    } else {
        mesh = std::make_shared<rt::Mesh>();
    }
    mesh->vertices.assign(areaVertices.begin(), areaVertices.end());
    mesh->uv.assign(mesh->vertices.size(), rt::Vec2{0.1f, 0.9f});
    mesh->normals.assign(mesh->vertices.size(), rt::Vec3{0, 1, 0});
    mesh->SetTriangles(std::move(triangles)); // last, so the bounds it works out stay current
    areaFilter->sharedMesh = mesh;
    if (auto* collider = areaFilter->GetComponent<rt::MeshCollider>()) collider->SetSharedMesh(mesh);
}

} // namespace Orvo::Polygons

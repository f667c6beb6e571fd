#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/GameParts.h"
#include "common/TestWorld.h"
#include "game/areas/AreaMesh.h"
#include "game/areas/MeshGenerator.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Orvo::Polygons::MeshGenerator;
using rt::Vec3;

TEST(MeshGenerator, AreaObjectFromAClosedOutline) {
    testkit::TestWorld w;
    auto atlas = testkit::MakeAtlas("red");
    // The last point repeats the first: the outline is stored open.
    const std::vector<Vec3> closed = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {0, 0, 0}};
    rt::MeshFilter* filter = MeshGenerator::Initialize(nullptr, atlas, closed);
    ASSERT_NE(filter, nullptr);
    rt::GameObject& area = filter->gameObject();
    EXPECT_EQ(area.transform().position(), Vec3(0, -0.55f, 0));
    EXPECT_EQ(area.layer(), 12);
    ASSERT_TRUE(filter->sharedMesh);
    const rt::Mesh& mesh = *filter->sharedMesh;
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.Triangles().size(), 6u);
    ASSERT_EQ(mesh.uv.size(), 4u);
    ASSERT_EQ(mesh.normals.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(mesh.uv[i].ExactlyEquals({0.1f, 0.9f}));
        EXPECT_TRUE(mesh.normals[i].ExactlyEquals({0, 1, 0}));
    }
    // Filter and collider share the mesh; the renderer shows the colour's material itself.
    auto* collider = area.GetComponent<rt::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->sharedMesh().get(), filter->sharedMesh.get());
    auto* renderer = area.GetComponent<rt::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), atlas->atlasMaterial);
    EXPECT_TRUE(renderer->sharedMaterial()->GetTextureOffset("_BaseMap").ExactlyEquals({0, 0}));

    // Rebuilding keeps the object and its mesh, with the new outline.
    rt::Mesh* before = filter->sharedMesh.get();
    EXPECT_EQ(MeshGenerator::Initialize(filter, atlas, std::vector<Vec3>{{0, 0, 0}, {0, 0, 8}, {8, 0, 0}}),
              filter);
    EXPECT_EQ(filter->sharedMesh.get(), before);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 3u);
    EXPECT_EQ(collider->sharedMesh().get(), before);

    // A copy of the area object sits on layer 12 and shows its own material, shifted.
    rt::GameObject& copy = w.engine.Instantiate(area);
    EXPECT_EQ(copy.layer(), 12);
    auto* copyRenderer = copy.GetComponent<rt::MeshRenderer>();
    ASSERT_NE(copyRenderer, nullptr);
    EXPECT_NE(copyRenderer->sharedMaterial(), atlas->atlasMaterial);
    EXPECT_TRUE(copyRenderer->sharedMaterial()->GetTextureOffset("_BaseMap").ExactlyEquals({0, -0.35f}));
    EXPECT_TRUE(renderer->sharedMaterial()->GetTextureOffset("_BaseMap").ExactlyEquals({0, 0}));

    MeshGenerator::UpdateArea(nullptr, closed); // without a filter: nothing
}

} // namespace

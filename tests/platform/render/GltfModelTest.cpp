/*
 * Tests loading glTF models and turning them into objects. Shipped files go through
 * GltfModel::Load, and the result is checked as raw mesh data, as hierarchies made by Instantiate,
 * and as the content of a ModelView component. The last test covers files that cannot be loaded,
 * whose errors must start with the path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelView.h"
#include "platform/runtime/Engine.h"

namespace rt {
namespace {

// Ends with a slash because file names are appended directly.
const std::string kModels = std::string(LASSOLAND_CONTENT_DIR) + "/models/";

// The stored per-face normals of the shipped models must agree with the clockwise front-face rule once read:
// that is what makes the renderer cull the right faces and light the outside.
TEST(GltfModel, ShippedModelsFaceOutwardInTheWorldsWinding) {
    for (const char* name : {"post.gltf", "character.gltf", "scissors.gltf", "tree_round.gltf"}) {
        ModelDataPtr model = GltfModel::Load(kModels + name);
        ASSERT_FALSE(model->meshes.empty()) << name;
        int agree = 0, total = 0;
        for (const ModelMesh& mm : model->meshes) {
            const Mesh& m = *mm.mesh;
            // Triangle indices are used for both arrays below, so there must be one normal per
            // vertex.
            ASSERT_EQ(m.normals.size(), m.vertices.size()) << name;
            ASSERT_EQ(m.uv.size(), m.vertices.size()) << name;
            std::vector<int> t = m.Triangles();
            // Triangles() is a flat list with three vertex indices per triangle.
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                Vec3 a = m.vertices[size_t(t[i])], b = m.vertices[size_t(t[i + 1])],
                     c = m.vertices[size_t(t[i + 2])];
                Vec3 face = Vec3::Cross(b - a, c - a);
                // The cross product's length is twice the triangle's area. A sliver with a squared
                // length under 1e-12, an area below 0.0000005, has no dependable direction and is
                // left out of both counts.
                if (face.SqrMagnitude() < 1e-12f) continue;
                // The sum is not normalised, since only the sign of the dot product matters.
                Vec3 stored =
                    m.normals[size_t(t[i])] + m.normals[size_t(t[i + 1])] + m.normals[size_t(t[i + 2])];
                ++total;
                agree += Vec3::Dot(face, stored) > 0;
            }
        }
        // Without this, a model whose triangles were all skipped would pass the next check as 0 ==
        // 0.
        EXPECT_GT(total, 0) << name;
        EXPECT_EQ(agree, total) << name;
    }
}

TEST(GltfModel, InstantiateBuildsTheHierarchyWithSharedMeshesAndAnAnimator) {
    Engine e;
    ModelDataPtr model = GltfModel::Load(kModels + "character.gltf");
    ASSERT_FALSE(model->clips.empty());
    bool hasRun = false;
    // The clip must also have a positive length; a "run" clip without any duration does not count.
    for (const auto& c : model->clips)
        hasRun |= c->name == "run" && c->duration > 0;
    EXPECT_TRUE(hasRun);

    GameObject& parent = e.CreateObject("Holder");
    GameObject& a = GltfModel::Instantiate(*model, &parent.transform());
    GameObject& b = GltfModel::Instantiate(*model, &parent.transform());
    EXPECT_EQ(a.name(), "Root");
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    ASSERT_NE(a.GetComponent<Animator>(), nullptr);
    EXPECT_EQ(a.GetComponent<Animator>()->clips().size(), model->clips.size());
    Transform* head = a.transform().Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->localPosition(), Vec3(0, 0.5f, 0));
    auto ra = a.transform().GetComponentsInChildren<MeshRenderer>();
    auto rb = b.transform().GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(ra.size(), 6u);
    // Equal counts make it valid to compare the two copies by index.
    ASSERT_EQ(rb.size(), ra.size());
    EXPECT_EQ(ra[0]->drawnMesh(), rb[0]->drawnMesh()) << "copies share the mesh (batched drawing)";
    EXPECT_EQ(ra[0]->sharedMaterial(), rb[0]->sharedMaterial());
    ASSERT_NE(ra[0]->sharedMaterial(), nullptr);
    EXPECT_NE(ra[0]->sharedMaterial()->mainTexture, nullptr) << "the atlas texture is loaded";
}

TEST(ModelView, GivesTheClipsToAnAnimatorBesideIt) {
    Engine e;
    ModelDataPtr model = GltfModel::Load(kModels + "character.gltf");
    GameObject& holder = e.CreateObject("Model");
    // The model is assigned only after AddComponent has returned, so both components are added and
    // filled in between BeginBuild and EndBuild, and the results are read afterwards.
    e.BeginBuild();
    auto& animator = holder.AddComponent<Animator>();
    holder.AddComponent<ModelView>().model = model;
    e.EndBuild();
    EXPECT_EQ(animator.clips().size(), model->clips.size());
    GameObject* top = holder.GetComponent<ModelView>()->instance();
    ASSERT_NE(top, nullptr);
    // The clips went to the animator on the holder, so the shown model's top object must not carry
    // its own.
    EXPECT_EQ(top->GetComponent<Animator>(), nullptr) << "no second animator";

    // A copy of the shown model keeps one hierarchy.
    GameObject& copy = e.Instantiate(holder);
    // The holder already has the shown model as its child when it is copied. Two children here
    // would mean the copy had built another beside the copied one.
    EXPECT_EQ(copy.transform().childCount(), 1);
    // The copy's view must point at its own child, not at the original's.
    EXPECT_EQ(copy.GetComponent<ModelView>()->instance(), &copy.transform().GetChild(0)->gameObject());
}

TEST(GltfModel, MissingOrDamagedFilesNameTheFile) {
    const std::string missing = ::testing::TempDir() + "no_such_model.gltf";
    try {
        GltfModel::Load(missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // A match at position 0 means the message begins with the path, followed by a colon and a
        // space.
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": ", 0), 0u) << e.what();
    }
    // The text written here breaks off inside the nodes array, so it is unfinished JSON. The
    // braces around the stream close the file before Load reads it.
    const std::string damaged = ::testing::TempDir() + "damaged_model.gltf";
    { std::ofstream(damaged) << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [ {\"mesh\": 0 "; }
    try {
        GltfModel::Load(damaged);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(damaged + ": ", 0), 0u) << e.what();
    }
    std::filesystem::remove(damaged);
}

} // namespace
} // namespace rt

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/TempFolder.h"
#include "platform/anim/Animator.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelView.h"
#include "platform/runtime/Engine.h"

namespace rt {
namespace {

const std::string kModels = std::string(LASSOLAND_CONTENT_DIR) + "/models/";

using nlohmann::json;

/// The smallest useful model: one triangle (accessor 0: positions, accessor 1: indices) on node 0, its
/// 48-byte buffer in a data URI: 36 bytes of positions (view 0) and three 16-bit indices (view 1).
json Triangle() {
    return json::parse(R"({
      "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Tri", "mesh": 0}],
      "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "buffers": [{"byteLength": 48, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/AAABAAIAAAAAAAAA"}]
    })");
}

/// `floats` as a glTF data URI.
std::string DataUri(const std::vector<float>& floats) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes(floats.size() * 4, '\0'), out = "data:application/octet-stream;base64,";
    std::memcpy(bytes.data(), floats.data(), bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
        out += digits[n >> 18], out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

/// The triangle with a clip "move" whose one sampler (accessors 2 → 3) moves the node: key times 0 and 1 in
/// view 2, then six VEC3 values in view 3 (enough for two cubic-spline keys). Buffer 1 holds both.
json AnimatedTriangle(const char* interpolation, int outputs) {
    json doc = Triangle();
    std::vector<float> data = {0, 1};
    for (int i = 0; i < 18; ++i)
        data.push_back(float(i));
    doc["buffers"].push_back({{"byteLength", 80}, {"uri", DataUri(data)}});
    doc["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", 0}, {"byteLength", 8}});
    doc["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", 8}, {"byteLength", 72}});
    doc["accessors"].push_back(
        {{"bufferView", 2}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}});
    doc["accessors"].push_back(
        {{"bufferView", 3}, {"componentType", 5126}, {"count", outputs}, {"type", "VEC3"}});
    doc["animations"] = json::parse(R"([{"name": "move", "samplers": [{"input": 2, "output": 3}],
        "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}])");
    doc["animations"][0]["samplers"][0]["interpolation"] = interpolation;
    return doc;
}

/// Writes `doc` to a file in a folder of the test's own and loads it; the error text, or "" when it loads.
std::string LoadError(const json& doc, const std::string& name = "fixture.gltf") {
    const testkit::TempFolder folder("lassoland-gltf");
    const std::string file = (folder.path / name).string();
    { std::ofstream(file, std::ios::binary) << doc.dump(); }
    std::string error;
    try {
        GltfModel::Load(file);
    } catch (const std::runtime_error& e) {
        error = e.what();
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << "the error names the file: " << error;
    }
    return error;
}

// The stored per-face normals of the shipped models must agree with the clockwise front-face rule once read:
// that is what makes the renderer cull the right faces and light the outside.
TEST(GltfModel, ShippedModelsFaceOutwardInTheWorldsWinding) {
    for (const char* name : {"post.gltf", "character.gltf", "scissors.gltf", "tree_round.gltf"}) {
        ModelDataPtr model = GltfModel::Load(kModels + name);
        ASSERT_FALSE(model->meshes.empty()) << name;
        int agree = 0, total = 0;
        for (const ModelMesh& mm : model->meshes) {
            const Mesh& m = *mm.mesh;
            ASSERT_EQ(m.normals.size(), m.vertices.size()) << name;
            ASSERT_EQ(m.uv.size(), m.vertices.size()) << name;
            std::vector<int> t = m.Triangles();
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                Vec3 a = m.vertices[size_t(t[i])], b = m.vertices[size_t(t[i + 1])],
                     c = m.vertices[size_t(t[i + 2])];
                Vec3 face = Vec3::Cross(b - a, c - a);
                if (face.SqrMagnitude() < 1e-12f) continue;
                Vec3 stored =
                    m.normals[size_t(t[i])] + m.normals[size_t(t[i + 1])] + m.normals[size_t(t[i + 2])];
                ++total;
                agree += Vec3::Dot(face, stored) > 0;
            }
        }
        EXPECT_GT(total, 0) << name;
        EXPECT_EQ(agree, total) << name;
    }
}

TEST(GltfModel, InstantiateBuildsTheHierarchyWithSharedMeshesAndAnAnimator) {
    Engine e;
    ModelDataPtr model = GltfModel::Load(kModels + "character.gltf");
    ASSERT_FALSE(model->clips.empty());
    bool hasRun = false;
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
    e.BeginBuild();
    auto& animator = holder.AddComponent<Animator>();
    holder.AddComponent<ModelView>().model = model;
    e.EndBuild();
    EXPECT_EQ(animator.clips().size(), model->clips.size());
    GameObject* top = holder.GetComponent<ModelView>()->instance();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetComponent<Animator>(), nullptr) << "no second animator";

    // A copy of the shown model keeps one hierarchy.
    GameObject& copy = e.Instantiate(holder);
    EXPECT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(copy.GetComponent<ModelView>()->instance(), &copy.transform().GetChild(0)->gameObject());
}

// Sizes and offsets from the file are checked without wrapping around: each of these once passed the bounds
// check by overflow and read or wrote far outside the buffer.
TEST(GltfModel, AccessorSizesThatOverflowAreErrors) {
    ASSERT_EQ(LoadError(Triangle()), "");
    struct Case {
        const char* what;
        const char* pointer; ///< JSON pointer into the triangle
        json value;
        const char* error; ///< part of the message
    } cases[] = {
        // count × 3 floats wraps to 2: a 2-float list filled with 3 × count.
        {"count wraps the element count", "/accessors/0/count", 6148914691236517206ull, "accessor 0"},
        // byteOffset + the view's offset wraps to just below the buffer's start.
        {"offset wraps", "/accessors/0/byteOffset", 18446744073709551608ull, "accessor 0"},
        {"view offset wraps", "/bufferViews/0/byteOffset", 18446744073709551600ull, "accessor 0"},
        {"index count wraps", "/accessors/1/count", 9223372036854775808ull, "accessor 1"},
        {"index offset wraps", "/accessors/1/byteOffset", 18446744073709551614ull, "accessor 1"},
        {"view past the buffer", "/bufferViews/0/byteLength", 4000, "accessor 0"},
        {"accessor past its view", "/accessors/0/count", 4, "accessor 0"},
        {"stride past the view", "/bufferViews/0/byteStride", 24, "accessor 0"},
        {"no such view", "/accessors/0/bufferView", 7, "accessor 0"},
        {"no such buffer", "/bufferViews/1/buffer", 3, "accessor 1"},
        {"indices of floats", "/accessors/1/componentType", 5126, "accessor 1"},
        {"no such index accessor", "/meshes/0/primitives/0/indices", 9, "accessor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = Triangle();
        doc[json::json_pointer(c.pointer)] = c.value;
        std::string error = LoadError(doc);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // An accessor without a buffer view reads as zeros: not a way to ask for terabytes.
    json zeros = Triangle();
    zeros["accessors"][0].erase("bufferView");
    EXPECT_EQ(LoadError(zeros), "");
    zeros["accessors"][0]["count"] = 1ull << 40;
    EXPECT_NE(LoadError(zeros).find("accessor 0"), std::string::npos);
}

// A sampler needs one output per key (three for a cubic spline: in-tangent, value, out-tangent) and key times
// that do not run backwards; anything else is an error naming the animation.
TEST(GltfModel, SamplersWithTooFewOutputsOrBackwardTimesAreErrors) {
    const std::string file = ::testing::TempDir() + "cubic.gltf";
    { std::ofstream(file) << AnimatedTriangle("CUBICSPLINE", 6).dump(); }
    ModelDataPtr model = GltfModel::Load(file);
    std::filesystem::remove(file);
    ASSERT_EQ(model->clips.size(), 1u);
    const AnimationChannel& ch = model->clips[0]->channels.at(0);
    EXPECT_EQ(ch.values, (std::vector<float>{3, 4, 5, 12, 13, 14})) << "the values between the tangents";
    EXPECT_EQ(LoadError(AnimatedTriangle("LINEAR", 2)), "");
    EXPECT_EQ(LoadError(AnimatedTriangle("STEP", 2)), "");

    struct Case {
        const char* interpolation;
        int outputs;
    } cases[] = {{"CUBICSPLINE", 2}, {"CUBICSPLINE", 5}, {"CUBICSPLINE", 1}, {"LINEAR", 1}, {"STEP", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interpolation) + " " + std::to_string(c.outputs));
        EXPECT_NE(LoadError(AnimatedTriangle(c.interpolation, c.outputs)).find("animation 'move'"),
                  std::string::npos);
    }
    // Times from buffer 1's floats 1 and 2: 1, then 0.
    json backwards = AnimatedTriangle("LINEAR", 2);
    backwards["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", 4}, {"byteLength", 8}});
    backwards["accessors"][2]["bufferView"] = 4;
    EXPECT_NE(LoadError(backwards).find("animation 'move'"), std::string::npos);
}

// The node graph must be a forest: no node inside itself, none with two parents or listed twice, no scene
// root that is also a child, and no chain deeper than the loader follows. Each of these once recursed
// forever, built a node twice or overflowed the stack.
TEST(GltfModel, NodeCyclesSharedChildrenAndDeepChainsAreErrors) {
    auto nodes = [](const char* text, const char* roots = "[0]") {
        json doc = Triangle();
        doc["nodes"] = json::parse(text);
        doc["scenes"][0]["nodes"] = json::parse(roots);
        return doc;
    };
    EXPECT_EQ(LoadError(nodes(R"([{"name": "A", "children": [1]}, {"name": "B", "mesh": 0}])")), "");
    struct Case {
        const char* what;
        json doc;
    } cases[] = {
        {"inside itself", nodes(R"([{"name": "A", "children": [0]}])")},
        {"a cycle of two", nodes(R"([{"name": "A", "children": [1]}, {"name": "B", "children": [0]}])")},
        {"a cycle off the scene",
         nodes(R"([{"name": "A"}, {"name": "B", "children": [2]}, {"name": "C", "children": [1]}])")},
        {"a child twice", nodes(R"([{"name": "A", "children": [1, 1]}, {"name": "B"}])")},
        {"two parents",
         nodes(R"([{"name": "A", "children": [2]}, {"name": "B", "children": [2]}, {}])", "[0, 1]")},
        {"a root that is a child", nodes(R"([{"name": "A", "children": [1]}, {"name": "B"}])", "[0, 1]")},
        {"a root twice", nodes(R"([{"name": "A"}])", "[0, 0]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(LoadError(c.doc).find("node"), std::string::npos);
    }
    // A chain of 300 nodes, each the only child of the one before (the limit is 128 levels).
    json deep = Triangle();
    deep["nodes"] = json::array();
    for (int i = 0; i < 300; ++i)
        deep["nodes"].push_back(i + 1 < 300 ? json{{"children", {i + 1}}} : json{{"mesh", 0}});
    EXPECT_NE(LoadError(deep).find("deeper than"), std::string::npos);
}

// Extras nested a hundred thousand levels deep, as text and inside a binary model: an error, not a stack
// overflow in the glTF library's recursion over them.
TEST(GltfModel, JsonNestedWithoutEndIsAnError) {
    std::string doc = Triangle().dump();
    doc.insert(doc.size() - 1, R"(, "extras": )" + std::string(100000, '[') + std::string(100000, ']'));
    const std::string text = ::testing::TempDir() + "deep.gltf";
    { std::ofstream(text, std::ios::binary) << doc; }
    std::string glb = "glTF";
    auto word = [&glb](uint32_t w) { glb.append(reinterpret_cast<const char*>(&w), 4); };
    doc.append((4 - doc.size() % 4) % 4, ' ');
    word(2), word(uint32_t(20 + doc.size())), word(uint32_t(doc.size())), glb += "JSON";
    const std::string binary = ::testing::TempDir() + "deep.glb";
    { std::ofstream(binary, std::ios::binary) << glb << doc; }
    for (const std::string& file : {text, binary}) {
        try {
            GltfModel::Load(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), file + ": JSON nested deeper than 64 levels");
        }
        std::filesystem::remove(file);
    }
}

TEST(GltfModel, MissingOrDamagedFilesNameTheFile) {
    const std::string missing = ::testing::TempDir() + "no_such_model.gltf";
    try {
        GltfModel::Load(missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": ", 0), 0u) << e.what();
    }
    const std::string damaged = ::testing::TempDir() + "damaged_model.gltf";
    { std::ofstream(damaged) << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [ {\"mesh\": 0 "; }
    try {
        GltfModel::Load(damaged);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(damaged + ": ", 0), 0u) << e.what();
    }
    std::filesystem::remove(damaged);

    // An image the model names but nobody ships: the error names the model as well as the image.
    json textured = Triangle();
    textured["meshes"][0]["primitives"][0]["material"] = 0;
    textured["materials"] = json::parse(R"([{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}])");
    textured["textures"] = json::parse(R"([{"source": 0}])");
    textured["images"] = json::parse(R"([{"uri": "absent.png"}])");
    EXPECT_NE(LoadError(textured).find("absent.png"), std::string::npos);
}

} // namespace
} // namespace rt

#include "platform/render/GltfModel.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "platform/anim/Animator.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace rt {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
    throw std::runtime_error(file + ": " + what);
}

/// Reads accessor `index` as `n` floats per element (normalised integers are scaled to 0..1).
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int n, const std::string& file) {
    if (index < 0 || index >= int(m.accessors.size()))
        Fail(file, "accessor " + std::to_string(index) + " missing");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    if (comps != n) Fail(file, "accessor " + std::to_string(index) + " has the wrong element type");
    std::vector<float> out(a.count * size_t(n), 0.0f);
    if (a.bufferView < 0) return out; // all zeros (sparse accessors are not used by our models)
    const tinygltf::BufferView& v = m.bufferViews.at(size_t(a.bufferView));
    const tinygltf::Buffer& b = m.buffers.at(size_t(v.buffer));
    int compSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (compSize <= 0) Fail(file, "accessor " + std::to_string(index) + " has an unknown component type");
    size_t stride = v.byteStride ? v.byteStride : size_t(compSize * n);
    size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size_t(compSize * n) > b.data.size())
        Fail(file, "accessor " + std::to_string(index) + " reads past its buffer");
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < n; ++c) {
            const unsigned char* p = b.data.data() + start + stride * i + size_t(c * compSize);
            float f = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                std::memcpy(&f, p, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                f = a.normalized ? *p / 255.0f : float(*p);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                f = a.normalized ? s / 65535.0f : float(s);
                break;
            }
            default:
                Fail(file, "accessor " + std::to_string(index) + " has an unsupported component type");
            }
            out[i * size_t(n) + size_t(c)] = f;
        }
    return out;
}

std::vector<int> ReadIndices(const tinygltf::Model& m, int index, const std::string& file) {
    const tinygltf::Accessor& a = m.accessors.at(size_t(index));
    if (a.type != TINYGLTF_TYPE_SCALAR || a.bufferView < 0) Fail(file, "bad index accessor");
    const tinygltf::BufferView& v = m.bufferViews.at(size_t(a.bufferView));
    const tinygltf::Buffer& b = m.buffers.at(size_t(v.buffer));
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    size_t stride = v.byteStride ? v.byteStride : size_t(size);
    size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size_t(size) > b.data.size())
        Fail(file, "index accessor reads past its buffer");
    std::vector<int> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = b.data.data() + start + stride * i;
        if (size == 1)
            out[i] = *p;
        else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
        } else {
            uint32_t s;
            std::memcpy(&s, p, 4);
            out[i] = int(s);
        }
    }
    return out;
}

MeshPtr ReadMesh(const tinygltf::Model& m, const tinygltf::Mesh& gm, std::vector<int>& materials,
                 const std::string& file) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<std::vector<int>> subMeshes;
    for (const tinygltf::Primitive& p : gm.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue; // points and lines are not drawn
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) Fail(file, "mesh '" + gm.name + "' has a primitive without positions");
        const int base = int(mesh->vertices.size());
        std::vector<float> v = ReadFloats(m, pos->second, 3, file);
        const size_t count = v.size() / 3;
        for (size_t i = 0; i < count; ++i)
            mesh->vertices.push_back({v[i * 3], v[i * 3 + 1], v[i * 3 + 2]});
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
            std::vector<float> nv = ReadFloats(m, n->second, 3, file);
            mesh->normals.resize(size_t(base));
            for (size_t i = 0; i < count && i * 3 + 2 < nv.size(); ++i)
                mesh->normals.push_back({nv[i * 3], nv[i * 3 + 1], nv[i * 3 + 2]});
        }
        if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            std::vector<float> tv = ReadFloats(m, t->second, 2, file);
            mesh->uv.resize(size_t(base));
            for (size_t i = 0; i < count && i * 2 + 1 < tv.size(); ++i)
                mesh->uv.push_back({tv[i * 2], tv[i * 2 + 1]});
        }
        std::vector<int> idx;
        if (p.indices >= 0) {
            idx = ReadIndices(m, p.indices, file);
        } else {
            idx.resize(count);
            for (size_t i = 0; i < count; ++i)
                idx[i] = int(i);
        }
        if (idx.size() % 3 != 0) Fail(file, "mesh '" + gm.name + "' has a broken triangle list");
        for (size_t i = 0; i < idx.size(); i += 3) {
            if (idx[i] < 0 || size_t(idx[i]) >= count || size_t(idx[i + 1]) >= count ||
                size_t(idx[i + 2]) >= count)
                Fail(file, "mesh '" + gm.name + "' has an index past its vertices");
            idx[i] += base, idx[i + 1] += base, idx[i + 2] += base;
        }
        subMeshes.push_back(std::move(idx));
        materials.push_back(p.material);
    }
    // Attributes only some primitives have: pad, or drop when none has them.
    if (!mesh->normals.empty()) mesh->normals.resize(mesh->vertices.size());
    if (!mesh->uv.empty()) mesh->uv.resize(mesh->vertices.size());
    mesh->SetSubMeshCount(int(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
        mesh->SetTriangles(std::move(subMeshes[s]), int(s));
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

TexturePtr ReadImage(const tinygltf::Model& m, int textureIndex, const std::string& file,
                     std::map<std::string, TexturePtr>& cache) {
    if (textureIndex < 0 || textureIndex >= int(m.textures.size())) return nullptr;
    int source = m.textures[size_t(textureIndex)].source;
    if (source < 0 || source >= int(m.images.size())) return nullptr;
    const tinygltf::Image& img = m.images[size_t(source)];
    if (img.bufferView >= 0) {
        const tinygltf::BufferView& v = m.bufferViews.at(size_t(img.bufferView));
        const tinygltf::Buffer& b = m.buffers.at(size_t(v.buffer));
        if (v.byteOffset + v.byteLength > b.data.size()) Fail(file, "image reads past its buffer");
        return Texture::Decode(b.data.data() + v.byteOffset, v.byteLength, file + ": image " + img.name);
    }
    if (img.uri.empty() || img.uri.starts_with("data:")) {
        if (!img.image.empty() || img.uri.empty())
            Fail(file, "embedded images must be PNG files or buffer views");
        Fail(file, "data: images are not supported");
    }
    std::string path = (std::filesystem::path(file).parent_path() / img.uri).lexically_normal().string();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    TexturePtr t = Texture::Load(path);
    cache.emplace(path, t);
    return t;
}

AnimationClipPtr ReadClip(const tinygltf::Model& m, const tinygltf::Animation& a, const std::string& file) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = a.name;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
        if (ch.target_node < 0 || ch.target_node >= int(m.nodes.size())) continue;
        if (ch.sampler < 0 || ch.sampler >= int(a.samplers.size()))
            Fail(file, "animation '" + a.name + "' has a bad sampler");
        const tinygltf::AnimationSampler& s = a.samplers[size_t(ch.sampler)];
        AnimationChannel out;
        out.node = m.nodes[size_t(ch.target_node)].name;
        if (ch.target_path == "translation")
            out.path = AnimationChannel::Path::Translation;
        else if (ch.target_path == "rotation")
            out.path = AnimationChannel::Path::Rotation;
        else if (ch.target_path == "scale")
            out.path = AnimationChannel::Path::Scale;
        else
            continue; // morph weights: not used
        out.interpolation = s.interpolation == "STEP" ? AnimationChannel::Interpolation::Step
                                                      : AnimationChannel::Interpolation::Linear;
        out.times = ReadFloats(m, s.input, 1, file);
        const int stride = out.Stride();
        std::vector<float> values = ReadFloats(m, s.output, stride, file);
        if (s.interpolation == "CUBICSPLINE") {
            // In-tangent, value, out-tangent per key: keep the values.
            std::vector<float> kept;
            for (size_t k = 0; k * 3 * size_t(stride) < values.size(); ++k)
                kept.insert(kept.end(), values.begin() + std::ptrdiff_t((k * 3 + 1) * size_t(stride)),
                            values.begin() + std::ptrdiff_t((k * 3 + 2) * size_t(stride)));
            values.swap(kept);
        }
        if (values.size() != out.times.size() * size_t(stride))
            Fail(file, "animation '" + a.name + "' has keys and values of different counts");
        out.values = std::move(values);
        clip->channels.push_back(std::move(out));
    }
    clip->RecalculateDuration();
    return clip;
}

bool SkipImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
    return true; // images are decoded by the texture loader
}

GameObject& Build(Engine& engine, const ModelData& model, int node, Transform* parent) {
    const ModelNode& n = model.nodes[size_t(node)];
    GameObject& o = engine.CreateObject(n.name.empty() ? "Node" : n.name, parent);
    o.transform().SetLocalPositionAndRotation(n.position, n.rotation);
    o.transform().SetLocalScale(n.scale);
    if (n.mesh >= 0) {
        const ModelMesh& mm = model.meshes[size_t(n.mesh)];
        o.AddComponent<MeshFilter>().sharedMesh = mm.mesh;
        std::vector<MaterialPtr> mats;
        for (int i : mm.materials)
            mats.push_back(i >= 0 && i < int(model.materials.size()) ? model.materials[size_t(i)] : nullptr);
        o.AddComponent<MeshRenderer>().SetSharedMaterials(std::move(mats));
    }
    for (int c : n.children)
        Build(engine, model, c, &o.transform());
    return o;
}

} // namespace

namespace GltfModel {

ModelDataPtr Load(const std::string& file) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImages, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    if (!std::filesystem::exists(file)) Fail(file, "not found");
    bool ok = file.ends_with(".glb") ? loader.LoadBinaryFromFile(&m, &err, &warn, file)
                                     : loader.LoadASCIIFromFile(&m, &err, &warn, file);
    if (!ok) Fail(file, err.empty() ? "not a glTF file" : err);

    auto data = std::make_shared<ModelData>();
    data->file = file;
    std::map<std::string, TexturePtr> textures;
    for (const tinygltf::Material& gm : m.materials) {
        MaterialDesc d;
        d.name = gm.name;
        const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) d.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
        d.texture = ReadImage(m, gm.pbrMetallicRoughness.baseColorTexture.index, file, textures);
        d.transparent = gm.alphaMode == "BLEND";
        data->materials.push_back(Material::Create(d));
    }
    for (const tinygltf::Mesh& gm : m.meshes) {
        ModelMesh mm;
        mm.name = gm.name;
        mm.mesh = ReadMesh(m, gm, mm.materials, file);
        data->meshes.push_back(std::move(mm));
    }
    data->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& gn = m.nodes[i];
        ModelNode& n = data->nodes[i];
        n.name = gn.name;
        n.mesh = gn.mesh >= 0 && gn.mesh < int(m.meshes.size()) ? gn.mesh : -1;
        if (gn.matrix.size() == 16)
            Fail(file, "node '" + gn.name + "' uses a matrix; translation/rotation/scale expected");
        if (gn.translation.size() == 3)
            n.position = {float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
        if (gn.rotation.size() == 4)
            n.rotation = {float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]),
                          float(gn.rotation[3])};
        if (gn.scale.size() == 3) n.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
        for (int c : gn.children) {
            if (c < 0 || c >= int(m.nodes.size()) || data->nodes[size_t(c)].parent >= 0)
                Fail(file, "node '" + gn.name + "' has a bad child");
            n.children.push_back(c);
            data->nodes[size_t(c)].parent = int(i);
        }
    }
    int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (scene < int(m.scenes.size())) {
        for (int r : m.scenes[size_t(scene)].nodes)
            if (r >= 0 && r < int(m.nodes.size())) data->roots.push_back(r);
    } else {
        for (size_t i = 0; i < data->nodes.size(); ++i)
            if (data->nodes[i].parent < 0) data->roots.push_back(int(i));
    }
    if (data->roots.empty()) Fail(file, "no nodes to show");
    for (const tinygltf::Animation& a : m.animations)
        data->clips.push_back(ReadClip(m, a, file));
    return data;
}

GameObject& Instantiate(const ModelData& model, Transform* parent, bool withAnimator) {
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    GameObject* top = nullptr;
    if (model.roots.size() == 1) {
        top = &Build(engine, model, model.roots[0], parent);
    } else {
        top = &engine.CreateObject(std::filesystem::path(model.file).stem().string(), parent);
        for (int r : model.roots)
            Build(engine, model, r, &top->transform());
    }
    if (withAnimator && !model.clips.empty()) top->AddComponent<Animator>().SetClips(model.clips);
    engine.EndBuild();
    return *top;
}

} // namespace GltfModel

} // namespace rt

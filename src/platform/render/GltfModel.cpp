/*
 * Loads a glTF file into a shared ModelData and builds scene objects from it. Load checks the raw
 * bytes for size and JSON nesting before tinygltf parses them, then converts materials, meshes,
 * nodes, roots and clips, keeping glTF's own numbering so that indices carry over. Both accessor
 * readers take their memory range from Locate, which does the bounds checks for them. Fail throws,
 * so a caller gets a complete model or an exception. Instantiate relies on Load's checks: it
 * recurses through the nodes without testing indices or looking for cycles again.
 */
#include "platform/render/GltfModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string_view>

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

// Being noreturn, it can end a switch default or a failed check without a return value: the code
// after it may assume that the check passed.
[[noreturn]] void Fail(const std::string& file, const std::string& what) {
    throw std::runtime_error(file + ": " + what);
}

/// Where an accessor's elements lie: `count` elements of `elementSize` bytes, `stride` apart from `first`.
struct ElementSpan {
    const unsigned char* first = nullptr; ///< null for an accessor without a buffer view (all zeros)
    // When `first` is null, `count` is still set but `stride` stays 0, so a reader must test
    // `first` before stepping through elements.
    size_t count = 0, stride = 0;
};

/// Elements an accessor without a buffer view may have (it reads as zeros; the game's models have none).
constexpr size_t kMaxZeroElements = size_t(1) << 20;

/// Finds accessor `index`'s elements of `elementSize` bytes, every offset and size computed without
/// wrapping: the view must lie inside its buffer and every element inside the view.
ElementSpan Locate(const tinygltf::Model& m, int index, size_t elementSize, const std::string& file) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || size_t(index) >= m.accessors.size()) Fail(file, name + " missing");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    ElementSpan span;
    span.count = a.count;
    if (a.bufferView < 0) {
        if (a.count > kMaxZeroElements) Fail(file, name + " has too many elements");
        return span;
    }
    if (size_t(a.bufferView) >= m.bufferViews.size()) Fail(file, name + " names a missing buffer view");
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(file, name + " names a missing buffer");
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    size_t viewEnd = 0;
    // A plain sum could wrap to a small number and pass the comparison with the buffer's size,
    // hence the checked addition.
    if (__builtin_add_overflow(v.byteOffset, v.byteLength, &viewEnd) || viewEnd > data.size())
        Fail(file, name + ": its buffer view reaches past the buffer");
    // A byteStride of 0 means tightly packed elements, so the distance between them is the element
    // size itself.
    span.stride = v.byteStride ? v.byteStride : elementSize;
    if (span.stride < elementSize) Fail(file, name + ": the view's stride is shorter than an element");
    // With no elements, `count - 1` would wrap to a huge number.
    if (a.count > 0) {
        // The last element ends at byteOffset + stride × (count − 1) + elementSize, inside the view.
        size_t last = 0, end = 0;
        // Ten elements of 12 bytes with stride 16 and byteOffset 4 give 16 × 9 = 144, then 148,
        // then 160: the view must hold at least 160 bytes. The last element needs only its own 12
        // bytes, not a full stride.
        if (__builtin_mul_overflow(span.stride, a.count - 1, &last) ||
            __builtin_add_overflow(last, a.byteOffset, &end) ||
            __builtin_add_overflow(end, elementSize, &end) || end > v.byteLength)
            Fail(file, name + " reads past its buffer view");
    }
    span.first = data.data() + v.byteOffset + a.byteOffset;
    return span;
}

/// Reads accessor `index` as `n` floats per element (normalised integers are scaled to 0..1).
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int n, const std::string& file) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || size_t(index) >= m.accessors.size()) Fail(file, name + " missing");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    // The result is a flat list that callers cut into groups of `n`, so an accessor with another
    // component count would shift every value after the first element.
    if (comps != n) Fail(file, name + " has the wrong element type");
    int compSize = 0;
    switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        compSize = 4;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        compSize = 1;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        compSize = 2;
        break;
    default:
        Fail(file, name + " has an unsupported component type");
    }
    const ElementSpan span = Locate(m, index, size_t(compSize * n), file);
    // The span lies inside the buffer, so this many floats are no more than four times its bytes.
    std::vector<float> out(span.count * size_t(n), 0.0f);
    if (!span.first) return out; // all zeros (sparse accessors are not used by our models)
    for (size_t i = 0; i < span.count; ++i)
        for (int c = 0; c < n; ++c) {
            // Elements are `stride` bytes apart, components within one are packed: with three
            // floats and stride 16, component 2 of element 1 starts at 16 + 8 = 24.
            const unsigned char* p = span.first + span.stride * i + size_t(c * compSize);
            float f = 0;
            // Copied rather than read through a float pointer, because the file does not guarantee
            // aligned addresses.
            if (compSize == 4) {
                std::memcpy(&f, p, 4);
            } else if (compSize == 1) {
                // A byte of 51 becomes 0.2 when the accessor is normalised and 51.0 when it is
                // not.
                f = a.normalized ? *p / 255.0f : float(*p);
            } else {
                uint16_t s;
                std::memcpy(&s, p, 2);
                f = a.normalized ? s / 65535.0f : float(s);
            }
            out[i * size_t(n) + size_t(c)] = f;
        }
    return out;
}

// Widens 1, 2 or 4 byte indices to int. Values are not compared with a vertex count here, as only
// ReadMesh knows it.
std::vector<int> ReadIndices(const tinygltf::Model& m, int index, const std::string& file) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || size_t(index) >= m.accessors.size()) Fail(file, name + " missing");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    // Unlike ReadFloats, an accessor without a buffer view is refused, and the loop below
    // therefore reads `span.first` without a null test.
    if (a.type != TINYGLTF_TYPE_SCALAR || a.bufferView < 0) Fail(file, name + " is not a list of indices");
    size_t size = 0;
    switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        size = 1;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        size = 2;
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        size = 4;
        break;
    default:
        Fail(file, name + " holds indices of a type other than unsigned integers");
    }
    const ElementSpan span = Locate(m, index, size, file);
    std::vector<int> out(span.count);
    for (size_t i = 0; i < span.count; ++i) {
        const unsigned char* p = span.first + span.stride * i;
        if (size == 1)
            out[i] = *p;
        else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
        } else {
            uint32_t s;
            std::memcpy(&s, p, 4);
            // An index such as 3,000,000,000 does not fit an int, so it turns into -1, which
            // ReadMesh rejects.
            out[i] = s > uint32_t(INT32_MAX) ? -1 : int(s); // past any vertex: caught below
        }
    }
    return out;
}

// Joins the triangle primitives of one glTF mesh into a single vertex list with one sub-mesh each.
// `materials` gets an entry in the same step as each sub-mesh, so both lists stay parallel; a
// skipped primitive adds to neither.
MeshPtr ReadMesh(const tinygltf::Model& m, const tinygltf::Mesh& gm, std::vector<int>& materials,
                 const std::string& file) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<std::vector<int>> subMeshes;
    for (const tinygltf::Primitive& p : gm.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue; // points and lines are not drawn
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) Fail(file, "mesh '" + gm.name + "' has a primitive without positions");
        // Vertices already taken from earlier primitives. This primitive's own indices count from
        // 0 and are moved up by this amount: after 24 vertices, index 5 becomes 29.
        const int base = int(mesh->vertices.size());
        std::vector<float> v = ReadFloats(m, pos->second, 3, file);
        const size_t count = v.size() / 3;
        for (size_t i = 0; i < count; ++i)
            mesh->vertices.push_back({v[i * 3], v[i * 3 + 1], v[i * 3 + 2]});
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
            std::vector<float> nv = ReadFloats(m, n->second, 3, file);
            // Earlier primitives may have had no normals. Padding up to `base` first keeps normal
            // i beside vertex i; without it, this primitive's normals would land on the first
            // one's vertices.
            mesh->normals.resize(size_t(base));
            // A normal list shorter than the positions ends early, and the missing entries are
            // padded by a later resize. Extra normals are ignored.
            for (size_t i = 0; i < count && i * 3 + 2 < nv.size(); ++i)
                mesh->normals.push_back({nv[i * 3], nv[i * 3 + 1], nv[i * 3 + 2]});
        }
        if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            std::vector<float> tv = ReadFloats(m, t->second, 2, file);
            // Same alignment as for the normals: entry i must belong to vertex i.
            mesh->uv.resize(size_t(base));
            for (size_t i = 0; i < count && i * 2 + 1 < tv.size(); ++i)
                mesh->uv.push_back({tv[i * 2], tv[i * 2 + 1]});
        }
        std::vector<int> idx;
        if (p.indices >= 0) {
            idx = ReadIndices(m, p.indices, file);
        } else {
            // Without indices, the vertices themselves form the triangles in order: 0, 1, 2, then
            // 3, 4, 5.
            idx.resize(count);
            for (size_t i = 0; i < count; ++i)
                idx[i] = int(i);
        }
        // The loop below reads three indices at a time, so a leftover one or two would make it run
        // past the end.
        if (idx.size() % 3 != 0) Fail(file, "mesh '" + gm.name + "' has a broken triangle list");
        for (size_t i = 0; i < idx.size(); i += 3) {
            // Checked before `base` is added, so that an index cannot reach into another
            // primitive's vertices. The second and third corners need no test for negatives: -1
            // cast to size_t is the largest value and fails the comparison with `count`.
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
    // Normals are computed only when no primitive supplied any. In a mixed mesh the padded entries
    // stay as they are, since recalculating would overwrite the ones from the file.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Gives null when the texture or its image index is absent or out of range, so the material goes
// without a picture; a damaged image that does exist throws. `cache` holds image files by path,
// letting materials that name the same file share one texture.
TexturePtr ReadImage(const tinygltf::Model& m, int textureIndex, const std::string& file,
                     std::map<std::string, TexturePtr>& cache) {
    if (textureIndex < 0 || textureIndex >= int(m.textures.size())) return nullptr;
    int source = m.textures[size_t(textureIndex)].source;
    if (source < 0 || source >= int(m.images.size())) return nullptr;
    const tinygltf::Image& img = m.images[size_t(source)];
    if (img.bufferView >= 0) {
        if (size_t(img.bufferView) >= m.bufferViews.size()) Fail(file, "image names a missing buffer view");
        const tinygltf::BufferView& v = m.bufferViews[size_t(img.bufferView)];
        if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(file, "image names a missing buffer");
        const tinygltf::Buffer& b = m.buffers[size_t(v.buffer)];
        size_t end = 0;
        if (__builtin_add_overflow(v.byteOffset, v.byteLength, &end) || end > b.data.size())
            Fail(file, "image reads past its buffer");
        // The view holds the encoded picture, not pixels. It has no path of its own, so it does
        // not go through the cache.
        return Texture::Decode(b.data.data() + v.byteOffset, v.byteLength, file + ": image " + img.name);
    }
    if (img.uri.empty() || img.uri.starts_with("data:")) {
        if (!img.image.empty() || img.uri.empty())
            Fail(file, "embedded images must be PNG files or buffer views");
        Fail(file, "data: images are not supported");
    }
    // The URI is relative to the model's folder. Normalising makes different spellings meet in one
    // cache key: for "models/car.gltf", "../tex/a.png" becomes "tex/a.png".
    std::string path = (std::filesystem::path(file).parent_path() / img.uri).lexically_normal().string();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    TexturePtr t;
    try {
        t = Texture::Load(path);
    } catch (const std::runtime_error& e) { // the texture loader names the image only
        Fail(file, std::string("image: ") + e.what());
    }
    // Reached only after a successful load, so the cache never holds a failed entry.
    cache.emplace(path, t);
    return t;
}

// Converts one glTF animation, one output channel per usable input channel. Channels with no valid
// target node or an unused path are left out, while a bad sampler, bad key times or a wrong number
// of outputs fail the whole load.
AnimationClipPtr ReadClip(const tinygltf::Model& m, const tinygltf::Animation& a, const std::string& file) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = a.name;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
        if (ch.target_node < 0 || ch.target_node >= int(m.nodes.size())) continue;
        if (ch.sampler < 0 || ch.sampler >= int(a.samplers.size()))
            Fail(file, "animation '" + a.name + "' has a bad sampler");
        const tinygltf::AnimationSampler& s = a.samplers[size_t(ch.sampler)];
        AnimationChannel out;
        // The clip keeps the node's name rather than its index, so it does not depend on
        // ModelData's numbering.
        out.node = m.nodes[size_t(ch.target_node)].name;
        if (ch.target_path == "translation")
            out.path = AnimationChannel::Path::Translation;
        else if (ch.target_path == "rotation")
            out.path = AnimationChannel::Path::Rotation;
        else if (ch.target_path == "scale")
            out.path = AnimationChannel::Path::Scale;
        else
            continue; // morph weights: not used
        // Cubic splines also become Linear: their tangents are dropped below and only the key
        // values remain.
        out.interpolation = s.interpolation == "STEP" ? AnimationChannel::Interpolation::Step
                                                      : AnimationChannel::Interpolation::Linear;
        const std::string what = "animation '" + a.name + "'";
        out.times = ReadFloats(m, s.input, 1, file);
        // NaN compares false with everything, so the order test alone would let it through. Equal
        // neighbouring times are allowed.
        for (size_t k = 0; k < out.times.size(); ++k)
            if (!std::isfinite(out.times[k]) || (k > 0 && out.times[k] < out.times[k - 1]))
                Fail(file, what + " has key times that are not ascending numbers");
        // Floats in one key value, asked for once `out.path` is set. ReadFloats then refuses
        // outputs with another number of components.
        const size_t stride = size_t(out.Stride());
        // Outputs per key: one value, or for a cubic spline an in-tangent, the value and an out-tangent.
        const size_t perKey = s.interpolation == "CUBICSPLINE" ? 3 : 1;
        std::vector<float> values = ReadFloats(m, s.output, int(stride), file);
        // Four cubic keys of a rotation need 4 × 3 × 4 = 48 floats. The exact match also keeps the
        // slices taken below inside `values`.
        if (values.size() != out.times.size() * perKey * stride)
            Fail(file, what + " has " + std::to_string(values.size() / stride) + " outputs for " +
                           std::to_string(out.times.size()) + " keys (" + std::to_string(perKey) +
                           " per key)");
        if (perKey == 3) {
            // Keep the values, drop the tangents.
            std::vector<float> kept;
            kept.reserve(out.times.size() * stride);
            for (size_t k = 0; k < out.times.size(); ++k) {
                // Each key is three groups of `stride` floats, the value being the middle one.
                // With stride 3, key 2 fills floats 18 to 26 and its value starts at (2 × 3 + 1) ×
                // 3 = 21.
                auto from = values.begin() + std::ptrdiff_t((k * 3 + 1) * stride);
                kept.insert(kept.end(), from, from + std::ptrdiff_t(stride));
            }
            values.swap(kept);
        }
        out.values = std::move(values);
        clip->channels.push_back(std::move(out));
    }
    // Runs after the loop, when the clip has all its channels.
    clip->RecalculateDuration();
    return clip;
}

// Reporting success without decoding lets tinygltf carry on with the parse; ReadImage later works
// from the image's URI or buffer view.
bool SkipImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
    return true; // images are decoded by the texture loader
}

/// Larger model files are refused before they are read into memory twice over.
constexpr size_t kMaxFileBytes = size_t(256) << 20;
/// Levels of arrays and objects inside one another that a model's JSON may have.
constexpr int kMaxJsonDepth = 64;

/// The JSON chunk of a binary .glb (its header and chunks as glTF 2.0 lays them out), or the whole input when
/// it is not one: the loader then reports what is wrong.
std::string_view GlbJson(std::string_view bytes) {
    auto word = [&](size_t at) {
        uint32_t w = 0;
        std::memcpy(&w, bytes.data() + at, 4);
        return w;
    };
    // The file header takes 12 bytes, then come the chunk's length at 12 and its type at 16, so
    // the JSON starts at 20. Shorter input must leave here, or the subtraction below would wrap.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF" || bytes.substr(16, 4) != "JSON") return bytes;
    // The declared length is capped at what is present: 1000 declared in a file of 120 bytes
    // yields 100 bytes.
    return bytes.substr(20, std::min<size_t>(word(12), bytes.size() - 20));
}

/// Fails when arrays and objects nest deeper than kMaxJsonDepth (brackets inside strings do not count).
void CheckJsonDepth(std::string_view text, const std::string& file) {
    // One flat pass with a counter, so the check itself uses no recursion. It does not verify that
    // brackets match in kind; that is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character too. Otherwise the quote in \" would seem to end
            // the string, and brackets after it would be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Level 64 is still accepted; opening a 65th fails.
            if (++depth > kMaxJsonDepth)
                Fail(file, "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

/// Levels of nodes below a root that a model may have; the hierarchy is built by recursion.
constexpr int kMaxNodeDepth = 128;

// Names a node for error messages, using its index when it has no name, such as "#7". The index
// must be valid.
std::string NodeName(const ModelData& model, int node) {
    const std::string& name = model.nodes[size_t(node)].name;
    return name.empty() ? "#" + std::to_string(node) : name;
}

/// Every node's chain of parents must end at a root within kMaxNodeDepth steps: a chain that comes back to
/// itself is a cycle. Each node is walked once: the walk stops at the first node whose depth is known.
void CheckNodeDepths(const ModelData& model, const std::string& file) {
    // -1 marks a node whose depth is not known yet; a root has depth 0.
    std::vector<int> depth(model.nodes.size(), -1);
    std::vector<int> chain;
    for (size_t start = 0; start < model.nodes.size(); ++start) {
        chain.clear();
        int n = int(start), base = -1;
        while (n >= 0 && depth[size_t(n)] < 0) {
            // A chain without a cycle holds each node at most once. With 3 nodes, a fourth entry
            // proves a repeat; without this test the walk would never end, because depths are
            // filled in only after it.
            if (chain.size() > model.nodes.size())
                Fail(file, "node '" + NodeName(model, int(start)) + "' lies inside itself");
            chain.push_back(n);
            n = model.nodes[size_t(n)].parent;
        }
        // If the walk ran past a root, `base` stays -1 and the root gets 0. If it met a known
        // node, counting goes on from that node's depth.
        if (n >= 0) base = depth[size_t(n)];
        // Goes from the topmost node down. For 5 under 2 under 0 the chain is 5, 2, 0, giving
        // depths 0 for node 0, 1 for node 2 and 2 for node 5. A later walk from a child of 5 stops
        // at 5 and gives that child 3.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            depth[size_t(*it)] = ++base;
            if (base > kMaxNodeDepth)
                Fail(file, "node '" + NodeName(model, *it) + "' is nested deeper than " +
                               std::to_string(kMaxNodeDepth) + " levels");
        }
    }
}

// Creates the object for `node`, then its children beneath it; the parent comes first because each
// child needs its transform. Node and mesh indices are used unchecked, and CheckNodeDepths has
// bounded the recursion, so `model` must come from Load or keep the same rules.
GameObject& Build(Engine& engine, const ModelData& model, int node, Transform* parent) {
    const ModelNode& n = model.nodes[size_t(node)];
    GameObject& o = engine.CreateObject(n.name.empty() ? "Node" : n.name, parent);
    o.transform().SetLocalPositionAndRotation(n.position, n.rotation);
    o.transform().SetLocalScale(n.scale);
    if (n.mesh >= 0) {
        const ModelMesh& mm = model.meshes[size_t(n.mesh)];
        // Copies of the model point to the same mesh rather than duplicating its vertices.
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
    // Must be set before parsing, as tinygltf calls it while loading.
    loader.SetImageLoader(&SkipImages, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "not found");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) Fail(file, "cannot be read");
    // The limit also keeps the size within the range of the unsigned casts below.
    if (bytes.size() > kMaxFileBytes) Fail(file, "is larger than 256 MB");
    // The file name alone decides which parser runs, not the content.
    const bool binary = file.ends_with(".glb");
    // The loader turns extras into values by recursion: a document nested without end must not reach it.
    CheckJsonDepth(binary ? GlbJson(bytes) : std::string_view(bytes), file);
    // tinygltf looks for external buffer files relative to this folder.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    bool ok = binary
                  ? loader.LoadBinaryFromMemory(&m, &err, &warn,
                                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                                unsigned(bytes.size()), folder)
                  : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), unsigned(bytes.size()), folder);
    if (!ok) Fail(file, err.empty() ? "not a glTF file" : err);

    auto data = std::make_shared<ModelData>();
    data->file = file;
    // Lives for this call only: materials of one model share image files through it, and the next
    // Load starts empty.
    std::map<std::string, TexturePtr> textures;
    for (const tinygltf::Material& gm : m.materials) {
        MaterialDesc d;
        d.name = gm.name;
        const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
        // Without a four-part factor, the colour stays at MaterialDesc's default.
        if (f.size() == 4) d.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
        d.texture = ReadImage(m, gm.pbrMetallicRoughness.baseColorTexture.index, file, textures);
        d.transparent = gm.alphaMode == "BLEND";
        // One entry per glTF material, in file order, because the meshes refer to materials by
        // glTF index.
        data->materials.push_back(Material::Create(d));
    }
    for (const tinygltf::Mesh& gm : m.meshes) {
        ModelMesh mm;
        mm.name = gm.name;
        mm.mesh = ReadMesh(m, gm, mm.materials, file);
        data->meshes.push_back(std::move(mm));
    }
    // Sized once before the loop below: a node may name a child with a higher index, whose
    // `parent` is written at once, and the reference `n` must stay valid.
    data->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i)
        data->nodes[i].name = m.nodes[i].name; // first: errors about children name them
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& gn = m.nodes[i];
        ModelNode& n = data->nodes[i];
        // A mesh index out of range leaves the node without a mesh instead of failing.
        n.mesh = gn.mesh >= 0 && gn.mesh < int(m.meshes.size()) ? gn.mesh : -1;
        if (gn.matrix.size() == 16)
            Fail(file,
                 "node '" + NodeName(*data, int(i)) + "' uses a matrix; translation/rotation/scale expected");
        if (gn.translation.size() == 3)
            n.position = {float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
        if (gn.rotation.size() == 4)
            n.rotation = {float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]),
                          float(gn.rotation[3])};
        if (gn.scale.size() == 3) n.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
        for (int c : gn.children) {
            if (c < 0 || c >= int(m.nodes.size()))
                Fail(file, "node '" + NodeName(*data, int(i)) + "' names a missing child");
            // A parent already set means a second claim on this child, also when one node lists it
            // twice. Keeping to one parent makes the hierarchy a forest once cycles are ruled out,
            // so Build never creates a node twice.
            if (data->nodes[size_t(c)].parent >= 0)
                Fail(file, "node '" + NodeName(*data, c) + "' is a child of '" +
                               NodeName(*data, data->nodes[size_t(c)].parent) + "' and of '" +
                               NodeName(*data, int(i)) + "'");
            n.children.push_back(c);
            data->nodes[size_t(c)].parent = int(i);
        }
    }
    // Needs every parent link in place, and must pass before anything recurses through the
    // children.
    CheckNodeDepths(*data, file);
    // Without a default scene the first one is used. If that index does not exist either, every
    // node without a parent becomes a root.
    int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (scene < int(m.scenes.size())) {
        for (int r : m.scenes[size_t(scene)].nodes) {
            if (r < 0 || r >= int(m.nodes.size())) continue;
            const ModelNode& n = data->nodes[size_t(r)];
            // Such a node would be built twice, once as a root and once under its parent.
            if (n.parent >= 0)
                Fail(file, "the scene lists node '" + NodeName(*data, r) + "', a child of '" +
                               NodeName(*data, n.parent) + "'");
            if (std::find(data->roots.begin(), data->roots.end(), r) != data->roots.end())
                Fail(file, "the scene lists node '" + NodeName(*data, r) + "' twice");
            data->roots.push_back(r);
        }
    } else {
        for (size_t i = 0; i < data->nodes.size(); ++i)
            if (data->nodes[i].parent < 0) data->roots.push_back(int(i));
    }
    // A file whose scene lists no valid node ends here, so a loaded model has at least one root.
    if (data->roots.empty()) Fail(file, "no nodes to show");
    for (const tinygltf::Animation& a : m.animations)
        data->clips.push_back(ReadClip(m, a, file));
    return data;
}

// The objects, their components and the animator are all added between BeginBuild and EndBuild.
// The engine must have a current instance, and the returned reference is the top object of the new
// copy.
GameObject& Instantiate(const ModelData& model, Transform* parent, bool withAnimator) {
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    GameObject* top = nullptr;
    if (model.roots.size() == 1) {
        top = &Build(engine, model, model.roots[0], parent);
    } else {
        // For "models/car.glb" the group object is called "car".
        top = &engine.CreateObject(std::filesystem::path(model.file).stem().string(), parent);
        for (int r : model.roots)
            Build(engine, model, r, &top->transform());
    }
    // Added last, when the objects for all nodes below `top` already exist.
    if (withAnimator && !model.clips.empty()) top->AddComponent<Animator>().SetClips(model.clips);
    engine.EndBuild();
    return *top;
}

} // namespace GltfModel

} // namespace rt

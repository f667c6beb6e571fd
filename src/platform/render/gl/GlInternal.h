#pragma once
// Shared inside the GL back end: GL objects, caches and per-frame scratch buffers of GlRenderer.

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace rt {

class Renderer;
class Font;

/// One vertex of everything drawn from the CPU each frame (ribbons, sprites, particles, UI).
struct GlVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

/// A mesh's buffers on the GPU, with the ranges and bounds the draw list reads.
struct GlMesh : GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t revision = 0;
    GLuint vbo = 0, ibo = 0;
};

struct GlTexture {
    std::weak_ptr<Texture> source;
    uint64_t revision = 0;
    GLuint tex = 0;
};

struct GlProgram {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
};

/// A run of UI quads with one texture.
struct UiBatch {
    GLuint tex;
    bool text;
    size_t first, count;
};

struct GlRenderer::Impl final : MeshSource {
    GlProgram scene;      ///< lit / unlit surfaces with shadows (opaque queue)
    GlProgram sceneBlend; ///< the same, discarding clear fragments (transparent queue)
    GlProgram depth;      ///< shadow map
    GlProgram ui;         ///< screen-space quads
    GLuint vao = 0;
    GLuint instanceVbo = 0;
    GLuint streamVbo = 0, streamIbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint whiteTex = 0, discTex = 0;
    std::unordered_map<const Mesh*, GlMesh> meshes;
    std::unordered_map<uint64_t, GlTexture> textures;
    long long frame = 0;

    // Font atlas of the UI text.
    std::unique_ptr<Font> font;
    GLuint fontTex = 0;
    bool fontTried = false;
    std::string overlay;

    // Per-frame scratch, kept to avoid allocation.
    DrawList drawList;
    std::vector<UiBatch> uiBatches;
    std::vector<float> instanceData;
    std::vector<GlVertex> stream;
    std::vector<uint32_t> streamIndices;
    MeshUpload upload;
    Mesh ribbon;

    GlMesh* MeshFor(const std::shared_ptr<Mesh>& m);
    const GpuMesh* Prepare(const std::shared_ptr<Mesh>& m) override { return MeshFor(m); }
    GLuint TextureFor(const TexturePtr& t);
    void Prune();
    /// Uploads `stream`/`streamIndices` and binds the stream layout on attributes 0–2.
    void BindStream();
    void RenderUi(Engine& engine, int width, int height, RenderStats& stats, const std::string& contentRoot);
    bool EnsureFont(const std::string& contentRoot);
};

GLuint CompileProgram(const char* vs, const char* fs, const char* label);
extern const char* kSceneVs;
extern const char* kSceneFs;
extern const char* kDepthVs;
extern const char* kDepthFs;
extern const char* kUiVs;
extern const char* kUiFs;

inline void PackColor(GlVertex& v, Rgba c) {
    auto q = [](float f) { return uint8_t(Clamp01(f) * 255.0f + 0.5f); };
    v.r = q(c.r), v.g = q(c.g), v.b = q(c.b), v.a = q(c.a);
}

} // namespace rt

#pragma once
// Shared inside the GL back end: GL objects, caches and per-frame scratch buffers of GlRenderer.

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

struct GlMesh {
    std::weak_ptr<Mesh> source;
    uint64_t revision = 0;
    GLuint vbo = 0, ibo = 0;
    struct Range {
        int first = 0, count = 0;
    };
    std::vector<Range> subMeshes;
    int triangles = 0;
    /// Box around the uploaded vertices (the mesh's own bounds may be stale if only its vertices changed).
    Bounds bounds;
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

/// An opaque sub-mesh to draw (instanced with others of the same material, mesh and sub-mesh).
struct GlOpaque {
    float depth; ///< distance along the view, for front-to-back order inside a batch
    uint64_t material;
    const Mesh* mesh;
    int subMesh;
    bool receive;
    bool cast;
    Material* mat;
    GlMesh* gl;
    Mat4 model;
    Bounds bounds; ///< world box, for culling against the shadow box
};

/// A renderer of the transparent queue.
struct GlTransparent {
    float distance;
    Renderer* renderer;
    int subMesh;
    Material* mat;
    GlMesh* gl;
};

/// A run of UI quads with one texture.
struct UiBatch {
    GLuint tex;
    bool text;
    size_t first, count;
};

struct GlRenderer::Impl {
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
    std::vector<GlOpaque> opaque, casters;
    std::vector<GlTransparent> transparent;
    std::vector<UiBatch> uiBatches;
    std::vector<float> instanceData;
    std::vector<GlVertex> stream;
    std::vector<uint32_t> streamIndices;
    Mesh ribbon;

    GlMesh* MeshFor(const std::shared_ptr<Mesh>& m);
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

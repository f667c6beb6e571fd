/*
 * Draws a frame with OpenGL ES 3: Render clears the window, has the draw list built from the
 * render world, runs the shadow, opaque and transparent passes over it and puts the UI on top.
 * Init must run first with a GL context current, as it makes the programs, buffers and built-in
 * textures. Meshes and textures are uploaded on first use, again when their revision changes, and
 * dropped some time after their owners are gone. The scene passes share one vertex array, one
 * instance buffer and one stream buffer, so each draw sets up its own attribute layout.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gl/GlInternal.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Font.h"

namespace rt {

namespace {

// Vertex attribute slots. A matrix takes one slot per column, so the model matrix fills kModel to
// kModel + 3, that is 3 to 6.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2, kModel = 3;

// Feeds the model matrix from the instance buffer, 64 bytes an instance. ES 3.0 has no draw call
// with a base instance, so a run's start goes into the pointers: for firstInstance 10, column 2
// starts at byte 10 * 64 + 2 * 16 = 672.
void SetInstanceArrays(GLuint vbo, size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kModel + i);
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<const void*>(firstInstance * 64 + i * 16));
        // Steps once per instance instead of once per vertex.
        glVertexAttribDivisor(kModel + i, 1);
    }
}

// Gives the whole draw one model matrix through constant attributes, so single draws can use the
// same shaders as instanced ones. The arrays must be disabled, or GL would go on reading the
// instance buffer of an earlier run.
void SetInstanceConstant(const Mat4& m) {
    for (GLuint i = 0; i < 4; ++i) {
        glDisableVertexAttribArray(kModel + i);
        glVertexAttrib4fv(kModel + i, &m.m[i * 4]);
    }
}

// Mesh vertices are five floats, 20 bytes: position at 0 and uv at 12. They carry no colour, so
// the colour slot gets a constant white, which also replaces the array a stream draw may have left
// enabled.
void BindMeshLayout(const GlMesh& g) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(kPos);
    glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    glDisableVertexAttribArray(kColor);
    glVertexAttrib4f(kColor, 1, 1, 1, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
}

} // namespace

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context still current, unless Init never ran.
GlRenderer::~GlRenderer() {
    Impl& I = *impl_;
    // Without a scene program Init has made nothing, so no GL call is issued.
    if (!I.scene.id) return;
    for (auto& [k, m] : I.meshes)
        glDeleteBuffers(1, &m.vbo), glDeleteBuffers(1, &m.ibo);
    for (auto& [k, t] : I.textures)
        glDeleteTextures(1, &t.tex);
    GLuint bufs[] = {I.instanceVbo, I.streamVbo, I.streamIbo};
    glDeleteBuffers(3, bufs);
    // Names still 0, such as a shadow map that was never needed, are ignored by GL's delete calls.
    GLuint texs[] = {I.shadowTex, I.whiteTex, I.discTex, I.fontTex};
    glDeleteTextures(4, texs);
    glDeleteFramebuffers(1, &I.shadowFbo);
    glDeleteVertexArrays(1, &I.vao);
    glDeleteProgram(I.scene.id);
    glDeleteProgram(I.sceneBlend.id);
    glDeleteProgram(I.depth.id);
    glDeleteProgram(I.ui.id);
}

void GlRenderer::SetOverlayText(std::string text) {
    impl_->overlay = std::move(text);
}

void GlRenderer::Init() {
    Impl& I = *impl_;
    I.scene.id = CompileProgram(kSceneVs, kSceneFs, "scene");
    std::string blend = kSceneFs;
    // GLSL wants a #version directive ahead of everything else, so the define goes in after the
    // source's first line.
    blend.insert(blend.find('\n') + 1, "#define ALPHA_CLIP 1\n");
    I.sceneBlend.id = CompileProgram(kSceneVs, blend.c_str(), "blended scene");
    I.depth.id = CompileProgram(kDepthVs, kDepthFs, "shadow");
    I.ui.id = CompileProgram(kUiVs, kUiFs, "ui");
    glGenVertexArrays(1, &I.vao);
    // The layout and index buffer set from here on are recorded in this vertex array; Render binds
    // it again each frame.
    glBindVertexArray(I.vao);
    glGenBuffers(1, &I.instanceVbo);
    glGenBuffers(1, &I.streamVbo);
    glGenBuffers(1, &I.streamIbo);

    auto makeTex = [](int w, int h, const uint8_t* px, bool linear) {
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    I.whiteTex = makeTex(1, 1, white, false);
    // A disc with a soft rim: round sprites, particles and the joystick.
    const int n = 64;
    // White everywhere, with only alpha shaped below, so linear filtering at the rim blends no
    // dark colour in.
    std::vector<uint8_t> disc(size_t(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres mapped to -1..1 across the image, so the disc is symmetric.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // (1 - r) * 32 is the distance to the rim in pixels: on the rim alpha is 0, half a
            // pixel inside it is 127, and from one pixel inwards 255.
            disc[size_t((y * n + x) * 4 + 3)] = uint8_t(Clamp01((1.0f - r) * n * 0.5f) * 255.0f);
        }
    I.discTex = makeTex(n, n, disc.data(), true);
}

// Returns the GPU copy of a mesh, uploading it when new or changed, or null when there is nothing
// to draw. The pointer stays valid while other meshes are added, as unordered_map does not move
// its elements; only erasing the entry in Prune ends it.
GlMesh* GlRenderer::Impl::MeshFor(const std::shared_ptr<Mesh>& m) {
    if (!m || m->vertices.empty()) return nullptr;
    GlMesh& g = meshes[m.get()];
    if (g.source.lock() != m) g.revision = 0; // a new mesh at a freed one's address
    if (g.revision == m->Revision()) return g.subMeshes.empty() ? nullptr : &g;
    g.source = m;
    g.revision = m->Revision();
    // The buffer names are made once and kept when a changed mesh is uploaded again.
    if (!g.vbo) glGenBuffers(1, &g.vbo), glGenBuffers(1, &g.ibo);
    // `upload` is scratch shared by all meshes, so its contents must reach GL before the next call
    // overwrites them.
    PrepareMeshUpload(*m, upload, g);
    const std::vector<float>& v = upload.vertices;
    const std::vector<uint32_t>& idx = upload.indices;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_DYNAMIC_DRAW);
    // This changes the index buffer recorded in the bound vertex array, which is why
    // BindMeshLayout and BindStream bind theirs before each draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_DYNAMIC_DRAW);
    return &g;
}

// Returns the GL texture for an image, uploading it when new or changed. An upload leaves the
// texture bound on the active unit, so callers look up the name first and bind it afterwards.
GLuint GlRenderer::Impl::TextureFor(const TexturePtr& t) {
    // Null, empty or short images show as white; the size check also keeps glTexImage2D from
    // reading past the end of `pixels`.
    if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4)
        return whiteTex;
    // Keyed by id, not address: ids are handed out by a counter, so a new texture does not meet
    // the entry of a freed one.
    GlTexture& g = textures[t->id()];
    if (g.tex && g.revision == t->Revision()) return g.tex;
    g.source = t;
    g.revision = t->Revision();
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    // No mipmaps: the game's textures are small colour atlases seen magnified, and trilinear sampling is what
    // costs most on a software renderer.
    const GLint filter = t->pointFilter ? GL_NEAREST : GL_LINEAR;
    // Filter and wrap are set only on upload, so a later change to `pointFilter` or `repeat` shows
    // after Touch().
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.tex;
}

// Drops GPU copies of meshes and textures nobody holds any more.
void GlRenderer::Impl::Prune() {
    for (auto it = meshes.begin(); it != meshes.end();)
        if (it->second.source.expired()) {
            glDeleteBuffers(1, &it->second.vbo), glDeleteBuffers(1, &it->second.ibo);
            // erase gives the next entry, so the loop steps by itself only in the other branch.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    for (auto it = textures.begin(); it != textures.end();)
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.tex);
            it = textures.erase(it);
        } else {
            ++it;
        }
}

void GlRenderer::Impl::BindStream() {
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Replacing the whole store lets the driver hand out new memory instead of waiting for earlier
    // draws that still read the old data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.size() * sizeof(GlVertex)), stream.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPos);
    glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex), nullptr);
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<const void*>(12));
    // Colour is four bytes at offset 20, after five floats; normalising makes 255 arrive in the
    // shader as 1.0.
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                          reinterpret_cast<const void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(streamIndices.size() * 4), streamIndices.data(),
                 GL_STREAM_DRAW);
}

namespace {

/// Frames between drops of GPU copies nobody holds any more.
constexpr long long kPruneEveryFrames = 120;
/// The sky where no camera is enabled.
constexpr Rgba kNoCameraBackground{0.53f, 0.80f, 0.95f, 1};
/// Slope-scaled and constant depth bias of the shadow map, against shadow acne on the casters themselves.
constexpr float kShadowSlopeBias = 1.5f, kShadowConstantBias = 3.0f;
/// Lighting without a light in the scene.
const Vec3 kDefaultLightDirection = Vec3{0.3f, -0.8f, 0.5f}.Normalized();
constexpr Rgba kDefaultAmbient{0.55f, 0.58f, 0.65f};

/// Colour, texture and lighting of one stream draw (ribbons, sprites, particles).
struct StreamLook {
    Rgba color = Rgba::White();
    Vec2 scale{1, 1}, offset{0, 0};
    GLuint texture = 0;
    bool lit = false;
    bool receiveShadows = false;
};

} // namespace

/// The draw list's three passes: they only set state and issue the calls the list describes.
class GlScenePasses {
public:
    GlScenePasses(GlRenderer::Impl& impl, const DrawList& list, RenderStats& stats)
        : I(impl), list_(list), stats_(stats) {}

    void Shadow(int shadowMapSize);
    void Opaque();
    void Transparent();

private:
    /// Uploads the items' model matrices as the instance buffer.
    void UploadInstances(const std::vector<DrawItem>& items);
    /// One instanced draw per run; `beforeRun` sets the run's material state. Returns the instances drawn.
    template <class BeforeRun> void DrawRuns(const std::vector<InstancedRun>& runs, BeforeRun&& beforeRun);
    // Must come before UseMaterial, SetShadowOn and DrawStream, which write through the uniform
    // locations it looks up.
    void UseSceneProgram(GlProgram& program);
    void UseMaterial(const Material& m);
    void SetShadowOn(bool receives) { glUniform1f(uShadowOn_, list_.shadowsOn && receives ? 1.0f : 0.0f); }
    void DrawStream(const StreamLook& look);
    // Appends a quad to the stream; `ax` and `ay` reach from the centre to the edges, so they are
    // half the sides.
    void Quad(Vec3 centre, Vec3 ax, Vec3 ay, Rgba colour);
    StreamLook PlainLook(const Material* m, GLuint texture) const;

    GlRenderer::Impl& I;
    const DrawList& list_;
    RenderStats& stats_;
    // Locations in the program in use; GL silently ignores writes to -1.
    GLint uLit_ = -1, uColor_ = -1, uST_ = -1, uShadowOn_ = -1;
    // The material whose uniforms and texture are set now, or null when they must be set again.
    const Material* bound_ = nullptr;
};

// Matrices go in item order, 16 floats each, so a run's `first` indexes them directly. Each pass
// overwrites the buffer, so a pass uploads its items just before drawing its runs.
void GlScenePasses::UploadInstances(const std::vector<DrawItem>& items) {
    I.instanceData.resize(items.size() * 16);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(&I.instanceData[i * 16], items[i].model.m, 64);
    glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instanceData.size() * 4), I.instanceData.data(),
                 GL_STREAM_DRAW);
}

template <class BeforeRun>
void GlScenePasses::DrawRuns(const std::vector<InstancedRun>& runs, BeforeRun&& beforeRun) {
    for (const InstancedRun& run : runs) {
        beforeRun(run);
        // The draw list's meshes come from this back end's MeshFor.
        const GlMesh& g = static_cast<const GlMesh&>(*run.gpu);
        BindMeshLayout(g);
        // An attribute pointer keeps the buffer bound when it was set, so mesh vertices and
        // instance matrices can come from two buffers in one draw.
        SetInstanceArrays(I.instanceVbo, run.first);
        const auto& range = g.subMeshes[size_t(run.subMesh)];
        // The index offset is in bytes, 4 per index: a range starting at index 300 begins at byte
        // 1200.
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(size_t(range.first) * 4), GLsizei(run.count));
        ++stats_.drawCalls;
    }
}

// Draws the casters' depth as seen from the light. It leaves the viewport at the shadow map's
// size, so Render sets it back.
void GlScenePasses::Shadow(int shadowMapSize) {
    // The stored size starts at 0, so the first call makes the map; later calls reallocate only
    // when the size changes.
    if (I.shadowSize != shadowMapSize) {
        if (!I.shadowTex) glGenTextures(1, &I.shadowTex), glGenFramebuffers(1, &I.shadowFbo);
        glBindTexture(GL_TEXTURE_2D, I.shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling gives the result of a depth comparison instead of the stored depth, as a shadow
        // sampler in the shader requires.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadowTex, 0);
        // There is no colour attachment, so colour output and reading are switched off.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        I.shadowSize = shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // Clearing depth obeys the depth mask, which Render has turned on before the passes.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a surface cast, so open or thin meshes throw a shadow whichever side the light
    // meets.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeBias, kShadowConstantBias);
    glUseProgram(I.depth.id);
    glUniformMatrix4fv(I.depth.U("u_lightViewProj"), 1, GL_FALSE, list_.lightViewProj.m);
    UploadInstances(list_.casters);
    glDisableVertexAttribArray(kUv);
    DrawRuns(list_.casterRuns, [](const InstancedRun&) {});
    // Left on, the offset would also shift the depth of the scene's own surfaces.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The opaque program has no discard (which would switch off early depth tests), the blended one has.
void GlScenePasses::UseSceneProgram(GlProgram& P) {
    // The light may be null; every value below then has a default, and the shadow strength is 0.
    const Light* light = list_.light;
    const Vec3 ldir = light ? light->direction().Normalized() : kDefaultLightDirection;
    const Rgba lc = light ? light->color : Rgba::White();
    const float li = light ? light->intensity : 1.0f;
    const Rgba amb = light ? light->ambientColor : kDefaultAmbient;
    const Vec3 eye = list_.eye;
    glUseProgram(P.id);
    glUniformMatrix4fv(P.U("u_viewProj"), 1, GL_FALSE, list_.viewProj.m);
    glUniformMatrix4fv(P.U("u_lightViewProj"), 1, GL_FALSE, list_.lightViewProj.m);
    glUniform3f(P.U("u_eye"), eye.x, eye.y, eye.z);
    glUniform3f(P.U("u_lightDir"), ldir.x, ldir.y, ldir.z);
    // Intensity is folded into the colour, which may pass 1: 0.8 at intensity 1.5 is sent as 1.2.
    glUniform3f(P.U("u_lightColor"), lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(P.U("u_ambient"), amb.r, amb.g, amb.b);
    glUniform1f(P.U("u_shadowStrength"), light ? light->shadowStrength : 0.0f);
    // Unit 0 holds the material's texture and unit 1 the shadow map, matching the binds in Opaque.
    glUniform1i(P.U("u_tex"), 0);
    glUniform1i(P.U("u_shadow"), 1);
    // Locations differ between programs, so they are looked up again on each switch.
    uLit_ = P.U("u_lit");
    uColor_ = P.U("u_color");
    uST_ = P.U("u_uvST");
    uShadowOn_ = P.U("u_shadowOn");
    // Uniforms belong to a program, so a material set on the previous one does not count here.
    bound_ = nullptr;
}

void GlScenePasses::UseMaterial(const Material& m) {
    // Compares addresses, not contents, so consecutive runs with the same material skip the
    // uniforms and the texture lookup.
    if (bound_ == &m) return;
    bound_ = &m;
    glUniform4f(uColor_, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(uLit_, m.lit ? 1.0f : 0.0f);
    glUniform4f(uST_, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glBindTexture(GL_TEXTURE_2D, I.TextureFor(m.mainTexture));
}

void GlScenePasses::Opaque() {
    UseSceneProgram(I.scene);
    glActiveTexture(GL_TEXTURE1);
    // Stays bound on unit 1 for the transparent pass too. Unit 0 is made active again because
    // UseMaterial, DrawStream and texture uploads bind to the active unit.
    glBindTexture(GL_TEXTURE_2D, list_.shadowsOn ? I.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // see Camera.h: nothing is mirrored, so front faces stay clockwise on screen
    glDisable(GL_BLEND);
    UploadInstances(list_.opaque);
    DrawRuns(list_.opaqueRuns, [&](const InstancedRun& run) {
        UseMaterial(*run.material);
        // Set for each run, as it depends on the renderer and UseMaterial may return early.
        SetShadowOn(run.receiveShadows);
        stats_.instances += int(run.count);
        // Three indices make a triangle: a range of 36 indices drawn 10 times counts 120.
        stats_.triangles += int(run.count) * run.gpu->subMeshes[size_t(run.subMesh)].count / 3;
    });
}

void GlScenePasses::DrawStream(const StreamLook& look) {
    // A line without a ribbon or a system without particles costs no draw call.
    if (I.streamIndices.empty()) return;
    I.BindStream();
    // Stream vertices are already in world space, so no object's matrix is applied.
    SetInstanceConstant(Mat4{});
    // The uniforms below overwrite the bound material's, so the next UseMaterial must set them all
    // again.
    bound_ = nullptr;
    glUniform4f(uColor_, look.color.r, look.color.g, look.color.b, look.color.a);
    glUniform1f(uLit_, look.lit ? 1.0f : 0.0f);
    glUniform4f(uST_, look.scale.x, look.scale.y, look.offset.x, look.offset.y);
    SetShadowOn(look.receiveShadows);
    glBindTexture(GL_TEXTURE_2D, look.texture);
    glDrawElements(GL_TRIANGLES, GLsizei(I.streamIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += int(I.streamIndices.size() / 3);
}

void GlScenePasses::Quad(Vec3 c, Vec3 ax, Vec3 ay, Rgba col) {
    uint32_t base = uint32_t(I.stream.size());
    const Vec3 corners[4] = {c - ax - ay, c - ax + ay, c + ax + ay, c + ax - ay};
    // v is 0 on the `ay` side, because image rows are stored from the top.
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        GlVertex v{corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], 0, 0, 0, 0};
        PackColor(v, col);
        I.stream.push_back(v);
    }
    // Two triangles sharing a diagonal, counted from the quad's first vertex: the third quad
    // starts at 8 and adds 8, 9, 10 and 8, 10, 11.
    const uint32_t ids[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    I.streamIndices.insert(I.streamIndices.end(), ids, ids + 6);
}

/// Sprites and particles: unlit, no shadows, their material's colour and texture placement (plain white
/// without a material).
StreamLook GlScenePasses::PlainLook(const Material* m, GLuint texture) const {
    StreamLook look;
    look.texture = texture;
    // The fallback is recognised by its address. `m` must not be null, as it is read in the other
    // case.
    if (m != &FallbackMaterial()) {
        look.color = m->color;
        look.scale = m->mainTextureScale;
        look.offset = m->mainTextureOffset;
    }
    return look;
}

// Draws blended items one by one in list order, since blending depends on order. It relies on
// Opaque having set the depth test, the winding and the shadow map's unit.
void GlScenePasses::Transparent() {
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque background stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Items are still tested against opaque depth, but write none, so they do not cut holes into
    // one another.
    glDepthMask(GL_FALSE);
    if (!list_.transparent.empty()) UseSceneProgram(I.sceneBlend);
    const Transform& camera = list_.camera->transform();
    const Vec3 camRight = camera.right(), camUp = camera.up();
    for (const TransparentItem& t : list_.transparent) {
        // The stream is rebuilt for each item; without this the previous item's quads would be
        // drawn again.
        I.stream.clear();
        I.streamIndices.clear();
        Renderer* r = t.renderer;
        switch (r->kind()) {
        case RendererKind::Mesh: {
            // Turned on again here, as a line, sprite or particle item before this one turns it
            // off.
            glEnable(GL_CULL_FACE);
            UseMaterial(*t.material);
            SetShadowOn(r->receiveShadows);
            const GlMesh& g = static_cast<const GlMesh&>(*t.gpu);
            BindMeshLayout(g);
            SetInstanceConstant(r->transform().localToWorldMatrix());
            const auto& range = g.subMeshes[size_t(t.subMesh)];
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(range.first) * 4));
            ++stats_.drawCalls;
            break;
        }
        case RendererKind::Line: {
            glDisable(GL_CULL_FACE);
            auto* line = static_cast<LineRenderer*>(r);
            line->BuildWorldRibbon(I.ribbon, &list_.eye);
            for (size_t k = 0; k < I.ribbon.vertices.size(); ++k) {
                const Vec3& p = I.ribbon.vertices[k];
                Vec2 uv = I.ribbon.uv[k];
                // White vertices leave the tint to the material's colour in DrawStream.
                I.stream.push_back({p.x, p.y, p.z, uv.x, uv.y, 255, 255, 255, 255});
            }
            for (int idx : I.ribbon.GetTriangles(0))
                I.streamIndices.push_back(uint32_t(idx));
            const Material& m = *t.material;
            DrawStream({m.color, m.mainTextureScale, m.mainTextureOffset, I.TextureFor(m.mainTexture), m.lit,
                        r->receiveShadows});
            break;
        }
        case RendererKind::Sprite: {
            glDisable(GL_CULL_FACE);
            auto* s = static_cast<SpriteRenderer*>(r);
            Vec3 sc = r->transform().lossyScale();
            Vec3 c = r->transform().position();
            Vec3 ax, ay;
            // A billboard lies along the camera's axes and uses the x and y scale, a ground sprite
            // along its own right and forward with x and z. With size 2 and scale 3 the half side
            // is 3.
            if (s->facing == SpriteFacing::Billboard) {
                ax = camRight * (s->size.x * 0.5f * sc.x);
                ay = camUp * (s->size.y * 0.5f * sc.y);
            } else {
                ax = r->transform().right() * (s->size.x * 0.5f * sc.x);
                ay = r->transform().forward() * (s->size.y * 0.5f * sc.z);
            }
            Quad(c, ax, ay, s->color);
            // The picture comes from the sprite, not from its material, which adds only colour and
            // texture placement.
            GLuint tex = s->sprite ? I.TextureFor(s->sprite) : (s->round ? I.discTex : I.whiteTex);
            DrawStream(PlainLook(t.material, tex));
            break;
        }
        case RendererKind::Particles: {
            glDisable(GL_CULL_FACE);
            auto* ps = static_cast<ParticleSystem*>(r);
            // A system's particles all go into one stream and one draw call, each quad with its
            // own size and colour.
            for (const Particle& p : ps->particles()) {
                float h = ps->SizeOf(p) * 0.5f;
                Quad(p.position, camRight * h, camUp * h, ps->ColorOf(p));
            }
            const Material& m = *t.material;
            const GLuint tex = m.mainTexture ? I.TextureFor(m.mainTexture) : I.discTex;
            DrawStream(PlainLook(t.material, tex));
            break;
        }
        }
    }
    // Depth writes go back on and blending off, so the state set for this pass does not leak into
    // later drawing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Render(Engine& engine, int width, int height) {
    Impl& I = *impl_;
    stats_ = {};
    ++I.frame;
    // Done before the draw list is built, as that list holds pointers to entries that pruning may
    // erase.
    if (I.frame % kPruneEveryFrames == 0) I.Prune();
    glBindVertexArray(I.vao);

    RenderWorld* world = engine.Find<RenderWorld>();
    Camera* cam = world ? world->MainCamera() : nullptr;
    Rgba bg = cam ? cam->backgroundColor : kNoCameraBackground;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear skips the depth buffer while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A zero height would divide by zero in the aspect ratio. Without a camera only the background
    // and the UI appear.
    if (cam && width > 0 && height > 0) {
        DrawListSettings settings;
        settings.shadowMapSize = shadowMapSize;
        // The back end passes itself as the mesh source, so meshes are uploaded while the list is
        // built, through Prepare.
        I.drawList.Build(*world, float(width) / float(height), I, settings);
        GlScenePasses passes(I, I.drawList, stats_);
        if (I.drawList.shadowsOn) {
            passes.Shadow(shadowMapSize);
            glViewport(0, 0, width, height);
        }
        // Opaque surfaces go first, so their depth hides transparent items behind them and
        // blending finds their colours in place.
        passes.Opaque();
        passes.Transparent();
    }

    I.RenderUi(engine, width, height, stats_, contentRoot);
}

// Returns the picture as RGBA rows from the top. glReadPixels waits for the GPU to finish drawing,
// so this is slow to call every frame.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads from the bottom row up.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = size_t(width) * 4;
    // Copies rows in reverse order: with height 3, output row 0 comes from row 2 and row 1 stays
    // in place.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[size_t(y) * row], &px[size_t(height - 1 - y) * row], row);
    return flipped;
}

} // namespace rt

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

constexpr GLuint kPos = 0, kUv = 1, kColor = 2, kModel = 3;

Mat4 Ortho(float halfW, float halfH, float nearZ, float farZ) {
    Mat4 p;
    p.m[0] = 1.0f / halfW;
    p.m[5] = 1.0f / halfH;
    p.m[10] = 2.0f / (farZ - nearZ);
    p.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

/// Planes of the view volume (a·x + b·y + c·z + d ≥ 0 inside) from a clip matrix.
struct Frustum {
    float p[6][4];
    explicit Frustum(const Mat4& vp) {
        const float* m = vp.m;
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                float sign = s == 0 ? 1.0f : -1.0f;
                float* q = p[i * 2 + s];
                for (int c = 0; c < 4; ++c)
                    q[c] = m[c * 4 + 3] + sign * m[c * 4 + i];
            }
    }
    bool Visible(const Bounds& b) const {
        for (const auto& q : p) {
            float x = q[0] >= 0 ? b.max.x : b.min.x, y = q[1] >= 0 ? b.max.y : b.min.y,
                  z = q[2] >= 0 ? b.max.z : b.min.z;
            if (q[0] * x + q[1] * y + q[2] * z + q[3] < 0) return false;
        }
        return true;
    }
};

void SetInstanceArrays(GLuint vbo, size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kModel + i);
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<const void*>(firstInstance * 64 + i * 16));
        glVertexAttribDivisor(kModel + i, 1);
    }
}

void SetInstanceConstant(const Mat4& m) {
    for (GLuint i = 0; i < 4; ++i) {
        glDisableVertexAttribArray(kModel + i);
        glVertexAttrib4fv(kModel + i, &m.m[i * 4]);
    }
}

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

const Material& Fallback() {
    static const Material m;
    return m;
}

} // namespace

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    Impl& I = *impl_;
    if (!I.scene.id) return;
    for (auto& [k, m] : I.meshes)
        glDeleteBuffers(1, &m.vbo), glDeleteBuffers(1, &m.ibo);
    for (auto& [k, t] : I.textures)
        glDeleteTextures(1, &t.tex);
    GLuint bufs[] = {I.instanceVbo, I.streamVbo, I.streamIbo};
    glDeleteBuffers(3, bufs);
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
    blend.insert(blend.find('\n') + 1, "#define ALPHA_CLIP 1\n");
    I.sceneBlend.id = CompileProgram(kSceneVs, blend.c_str(), "blended scene");
    I.depth.id = CompileProgram(kDepthVs, kDepthFs, "shadow");
    I.ui.id = CompileProgram(kUiVs, kUiFs, "ui");
    glGenVertexArrays(1, &I.vao);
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
    std::vector<uint8_t> disc(size_t(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            disc[size_t((y * n + x) * 4 + 3)] = uint8_t(Clamp01((1.0f - r) * n * 0.5f) * 255.0f);
        }
    I.discTex = makeTex(n, n, disc.data(), true);
}

GlMesh* GlRenderer::Impl::MeshFor(const std::shared_ptr<Mesh>& m) {
    if (!m || m->vertices.empty()) return nullptr;
    GlMesh& g = meshes[m.get()];
    if (g.source.lock() != m) g.revision = 0; // a new mesh at a freed one's address
    if (g.revision == m->Revision()) return g.subMeshes.empty() ? nullptr : &g;
    g.source = m;
    g.revision = m->Revision();
    if (!g.vbo) glGenBuffers(1, &g.vbo), glGenBuffers(1, &g.ibo);
    const size_t n = m->vertices.size();
    std::vector<float> v(n * 5);
    g.bounds = {m->vertices[0], m->vertices[0]};
    for (size_t i = 0; i < n; ++i) {
        g.bounds.Encapsulate(m->vertices[i]);
        v[i * 5] = m->vertices[i].x, v[i * 5 + 1] = m->vertices[i].y, v[i * 5 + 2] = m->vertices[i].z;
        Vec2 uv = i < m->uv.size() ? m->uv[i] : Vec2{};
        // Texture rows are stored from the top and v = 0 is the top row (glTF's and the content's
        // convention).
        v[i * 5 + 3] = uv.x, v[i * 5 + 4] = uv.y;
    }
    std::vector<uint32_t> idx;
    g.subMeshes.clear();
    g.triangles = 0;
    for (int s = 0; s < m->SubMeshCount(); ++s) {
        const auto& t = m->GetTriangles(s);
        GlMesh::Range r{int(idx.size()), 0};
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // A bad index would read outside the buffer: leave that triangle out.
            if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || size_t(t[i]) >= n || size_t(t[i + 1]) >= n ||
                size_t(t[i + 2]) >= n)
                continue;
            idx.push_back(uint32_t(t[i])), idx.push_back(uint32_t(t[i + 1])),
                idx.push_back(uint32_t(t[i + 2]));
        }
        r.count = int(idx.size()) - r.first;
        g.triangles += r.count / 3;
        g.subMeshes.push_back(r);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_DYNAMIC_DRAW);
    return &g;
}

GLuint GlRenderer::Impl::TextureFor(const TexturePtr& t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4)
        return whiteTex;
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
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.size() * sizeof(GlVertex)), stream.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPos);
    glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex), nullptr);
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                          reinterpret_cast<const void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(streamIndices.size() * 4), streamIndices.data(),
                 GL_STREAM_DRAW);
}

void GlRenderer::Render(Engine& engine, int width, int height) {
    Impl& I = *impl_;
    stats_ = {};
    ++I.frame;
    if (I.frame % 120 == 0) I.Prune();
    glBindVertexArray(I.vao);

    RenderWorld* world = engine.Find<RenderWorld>();
    Camera* cam = world ? world->MainCamera() : nullptr;
    Rgba bg = cam ? cam->backgroundColor : Rgba{0.53f, 0.80f, 0.95f, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam && width > 0 && height > 0) {
        const float aspect = float(width) / float(height);
        const Mat4 viewProj = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
        const Vec3 eye = cam->transform().position();
        const Vec3 camFwd = cam->transform().forward();
        const Frustum frustum(viewProj);
        Light* light = world->MainLight();

        // ---- gather
        std::vector<GlOpaque>& opaque = I.opaque;
        std::vector<GlOpaque>& casters = I.casters;
        std::vector<GlTransparent>& transparent = I.transparent;
        opaque.clear(), casters.clear(), transparent.clear();
        for (Renderer* r : world->renderers()) {
            if (!r->isActiveAndEnabled()) continue;
            const auto& mats = r->sharedMaterials();
            auto matFor = [&](int s) -> Material* {
                if (mats.empty()) return const_cast<Material*>(&Fallback());
                const MaterialPtr& m = mats[size_t(std::min<int>(s, int(mats.size()) - 1))];
                return m ? m.get() : const_cast<Material*>(&Fallback());
            };
            if (r->kind() == RendererKind::Mesh) {
                auto* mr = static_cast<MeshRenderer*>(r);
                MeshFilter* f = mr->filter();
                if (!f || !f->sharedMesh) continue;
                GlMesh* g = I.MeshFor(f->sharedMesh);
                if (!g) continue;
                const Mat4& model = r->transform().localToWorldMatrix();
                Bounds b = TransformBounds(g->bounds, model);
                bool inView = frustum.Visible(b);
                for (int s = 0; s < int(g->subMeshes.size()); ++s) {
                    if (g->subMeshes[size_t(s)].count == 0) continue;
                    Material* m = matFor(s);
                    GlOpaque o{Vec3::Dot(b.Center() - eye, camFwd),
                               m->id(),
                               f->sharedMesh.get(),
                               s,
                               r->receiveShadows,
                               r->shadowCasting,
                               m,
                               g,
                               model,
                               b};
                    if (r->shadowCasting && !m->transparent) casters.push_back(o);
                    if (!inView) continue;
                    if (m->transparent) {
                        if (m->color.a > 0.002f)
                            transparent.push_back({Vec3::Distance(b.Center(), eye), r, s, m, g});
                    } else {
                        opaque.push_back(o);
                    }
                }
            } else {
                Bounds b = r->bounds();
                if (!frustum.Visible(b)) continue;
                Material* m = matFor(0);
                if (r->kind() == RendererKind::Line && m->color.a <= 0.002f) continue;
                transparent.push_back({Vec3::Distance(b.Center(), eye), r, 0, m, nullptr});
            }
        }

        // ---- shadow map
        Mat4 lightViewProj;
        bool shadowsOn = light && light->shadows && shadowMapSize > 0 && !casters.empty();
        if (shadowsOn) {
            if (I.shadowSize != shadowMapSize) {
                if (!I.shadowTex) glGenTextures(1, &I.shadowTex), glGenFramebuffers(1, &I.shadowFbo);
                glBindTexture(GL_TEXTURE_2D, I.shadowTex);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                             GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
                glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadowTex, 0);
                GLenum none = GL_NONE;
                glDrawBuffers(1, &none);
                glReadBuffer(GL_NONE);
                I.shadowSize = shadowMapSize;
            }
            // The shadow box is fitted, in the light's view, around the ground the camera sees (where the
            // corner rays of the picture meet y = 0, no farther than kShadowReach) from the ground up to
            // character height. Its centre snaps to whole texels so shadow edges do not crawl as the camera
            // moves.
            constexpr float kShadowReach = 45.0f, kCasterHeight = 2.5f;
            Vec3 dir = light->direction().Normalized();
            Quat lrot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
            Mat4 lightView = Mat4::TRS(Vec3{}, lrot, Vec3::One()).Inverse();
            const float ty = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f), tx = ty * aspect;
            const Quat camRot = cam->transform().rotation();
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (int k = 0; k < 4; ++k) {
                Vec3 ray = (camRot * Vec3{k & 1 ? tx : -tx, k & 2 ? ty : -ty, 1.0f}).Normalized();
                float t = ray.y < -0.01f ? std::fmin(-eye.y / ray.y, kShadowReach) : kShadowReach;
                Vec3 g = eye + ray * t;
                g.y = 0;
                for (float h : {0.0f, kCasterHeight}) {
                    Vec3 l = lightView.MultiplyPoint({g.x, h, g.z});
                    lo = {std::fmin(lo.x, l.x), std::fmin(lo.y, l.y)},
                    hi = {std::fmax(hi.x, l.x), std::fmax(hi.y, l.y)};
                }
            }
            Vec2 half = (hi - lo) * 0.5f + Vec2{1.0f, 1.0f};
            Vec2 mid = (lo + hi) * 0.5f;
            float texelX = 2.0f * half.x / float(shadowMapSize),
                  texelY = 2.0f * half.y / float(shadowMapSize);
            mid.x = std::floor(mid.x / texelX) * texelX, mid.y = std::floor(mid.y / texelY) * texelY;
            Vec3 focus =
                eye + camFwd * (camFwd.y < -0.05f ? Clamp(-eye.y / camFwd.y, 1.0f, kShadowReach) : 20.0f);
            float depth = lightView.MultiplyPoint(focus).z;
            Vec3 centre = lrot * Vec3{mid.x, mid.y, depth};
            const float back = 60.0f;
            lightView = Mat4::TRS(centre - dir * back, lrot, Vec3::One()).Inverse();
            lightViewProj = Ortho(half.x, half.y, 0.5f, back * 2.0f) * lightView;
            const Frustum lightBox(lightViewProj);
            std::erase_if(casters, [&](const GlOpaque& o) { return !lightBox.Visible(o.bounds); });

            glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
            glViewport(0, 0, shadowMapSize, shadowMapSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            glUseProgram(I.depth.id);
            glUniformMatrix4fv(I.depth.U("u_lightViewProj"), 1, GL_FALSE, lightViewProj.m);
            std::sort(casters.begin(), casters.end(), [](const GlOpaque& a, const GlOpaque& b) {
                return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
            });
            I.instanceData.resize(casters.size() * 16);
            for (size_t i = 0; i < casters.size(); ++i)
                std::memcpy(&I.instanceData[i * 16], casters[i].model.m, 64);
            glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instanceData.size() * 4), I.instanceData.data(),
                         GL_STREAM_DRAW);
            glDisableVertexAttribArray(kUv);
            for (size_t i = 0; i < casters.size();) {
                size_t j = i + 1;
                while (j < casters.size() && casters[j].mesh == casters[i].mesh &&
                       casters[j].subMesh == casters[i].subMesh)
                    ++j;
                GlMesh& g = *casters[i].gl;
                BindMeshLayout(g);
                SetInstanceArrays(I.instanceVbo, i);
                const auto& range = g.subMeshes[size_t(casters[i].subMesh)];
                glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                        reinterpret_cast<const void*>(size_t(range.first) * 4),
                                        GLsizei(j - i));
                ++stats_.drawCalls;
                i = j;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
        }

        // ---- opaque queue, instanced by material, mesh and sub-mesh
        Vec3 ldir = light ? light->direction().Normalized() : Vec3{0.3f, -0.8f, 0.5f}.Normalized();
        Rgba lc = light ? light->color : Rgba::White();
        float li = light ? light->intensity : 1.0f;
        Rgba amb = light ? light->ambientColor : Rgba{0.55f, 0.58f, 0.65f};
        GLint uLit = -1, uColor = -1, uST = -1, uShadowOn = -1;
        // The opaque program has no discard (which would switch off early depth tests), the blended one has.
        auto useProgram = [&](GlProgram& P) {
            glUseProgram(P.id);
            glUniformMatrix4fv(P.U("u_viewProj"), 1, GL_FALSE, viewProj.m);
            glUniformMatrix4fv(P.U("u_lightViewProj"), 1, GL_FALSE, lightViewProj.m);
            glUniform3f(P.U("u_eye"), eye.x, eye.y, eye.z);
            glUniform3f(P.U("u_lightDir"), ldir.x, ldir.y, ldir.z);
            glUniform3f(P.U("u_lightColor"), lc.r * li, lc.g * li, lc.b * li);
            glUniform3f(P.U("u_ambient"), amb.r, amb.g, amb.b);
            glUniform1f(P.U("u_shadowStrength"), light ? light->shadowStrength : 0.0f);
            glUniform1i(P.U("u_tex"), 0);
            glUniform1i(P.U("u_shadow"), 1);
            uLit = P.U("u_lit"), uColor = P.U("u_color"), uST = P.U("u_uvST"), uShadowOn = P.U("u_shadowOn");
        };
        useProgram(I.scene);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowsOn ? I.shadowTex : 0);
        glActiveTexture(GL_TEXTURE0);

        const Material* bound = nullptr;
        auto useMaterial = [&](const Material& m) {
            if (bound == &m) return;
            bound = &m;
            glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform1f(uLit, m.lit ? 1.0f : 0.0f);
            glUniform4f(uST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
            glBindTexture(GL_TEXTURE_2D, I.TextureFor(m.mainTexture));
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // see Camera.h: nothing is mirrored, so front faces stay clockwise on screen
        glDisable(GL_BLEND);

        std::sort(opaque.begin(), opaque.end(), [](const GlOpaque& a, const GlOpaque& b) {
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
            if (a.receive != b.receive) return a.receive < b.receive;
            return a.depth < b.depth; // near first: hidden fragments fail the depth test early
        });
        I.instanceData.resize(opaque.size() * 16);
        for (size_t i = 0; i < opaque.size(); ++i)
            std::memcpy(&I.instanceData[i * 16], opaque[i].model.m, 64);
        glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instanceData.size() * 4), I.instanceData.data(),
                     GL_STREAM_DRAW);
        for (size_t i = 0; i < opaque.size();) {
            size_t j = i + 1;
            while (j < opaque.size() && opaque[j].material == opaque[i].material &&
                   opaque[j].mesh == opaque[i].mesh && opaque[j].subMesh == opaque[i].subMesh &&
                   opaque[j].receive == opaque[i].receive)
                ++j;
            useMaterial(*opaque[i].mat);
            glUniform1f(uShadowOn, shadowsOn && opaque[i].receive ? 1.0f : 0.0f);
            GlMesh& g = *opaque[i].gl;
            BindMeshLayout(g);
            SetInstanceArrays(I.instanceVbo, i);
            const auto& range = g.subMeshes[size_t(opaque[i].subMesh)];
            glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(size_t(range.first) * 4), GLsizei(j - i));
            ++stats_.drawCalls;
            stats_.instances += int(j - i);
            stats_.triangles += int(j - i) * range.count / 3;
            i = j;
        }

        // ---- transparent queue, back to front
        std::sort(transparent.begin(), transparent.end(),
                  [](const GlTransparent& a, const GlTransparent& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!transparent.empty()) useProgram(I.sceneBlend), bound = nullptr;
        Vec3 camRight = cam->transform().right(), camUp = cam->transform().up();
        auto drawStream = [&](const Material& m, GLuint tex, bool lit, Rgba tint, bool receive) {
            if (I.streamIndices.empty()) return;
            I.BindStream();
            SetInstanceConstant(Mat4{});
            bound = nullptr;
            glUniform4f(uColor, m.color.r * tint.r, m.color.g * tint.g, m.color.b * tint.b,
                        m.color.a * tint.a);
            glUniform1f(uLit, lit ? 1.0f : 0.0f);
            glUniform4f(uST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
            glUniform1f(uShadowOn, shadowsOn && receive ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, tex);
            glDrawElements(GL_TRIANGLES, GLsizei(I.streamIndices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += int(I.streamIndices.size() / 3);
        };
        auto quad = [&](Vec3 c, Vec3 ax, Vec3 ay, Rgba col) {
            uint32_t base = uint32_t(I.stream.size());
            const Vec3 corners[4] = {c - ax - ay, c - ax + ay, c + ax + ay, c + ax - ay};
            const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                GlVertex v{corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], 0, 0, 0, 0};
                PackColor(v, col);
                I.stream.push_back(v);
            }
            const uint32_t ids[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            I.streamIndices.insert(I.streamIndices.end(), ids, ids + 6);
        };
        for (const GlTransparent& t : transparent) {
            I.stream.clear();
            I.streamIndices.clear();
            Renderer* r = t.renderer;
            switch (r->kind()) {
            case RendererKind::Mesh: {
                glEnable(GL_CULL_FACE);
                useMaterial(*t.mat);
                glUniform1f(uShadowOn, shadowsOn && r->receiveShadows ? 1.0f : 0.0f);
                BindMeshLayout(*t.gl);
                SetInstanceConstant(r->transform().localToWorldMatrix());
                const auto& range = t.gl->subMeshes[size_t(t.subMesh)];
                glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(size_t(range.first) * 4));
                ++stats_.drawCalls;
                break;
            }
            case RendererKind::Line: {
                glDisable(GL_CULL_FACE);
                auto* line = static_cast<LineRenderer*>(r);
                line->BuildWorldRibbon(I.ribbon, &eye);
                for (size_t k = 0; k < I.ribbon.vertices.size(); ++k) {
                    const Vec3& p = I.ribbon.vertices[k];
                    Vec2 uv = I.ribbon.uv[k];
                    I.stream.push_back({p.x, p.y, p.z, uv.x, uv.y, 255, 255, 255, 255});
                }
                for (int idx : I.ribbon.GetTriangles(0))
                    I.streamIndices.push_back(uint32_t(idx));
                drawStream(*t.mat, I.TextureFor(t.mat->mainTexture), t.mat->lit, Rgba::White(),
                           r->receiveShadows);
                break;
            }
            case RendererKind::Sprite: {
                glDisable(GL_CULL_FACE);
                auto* s = static_cast<SpriteRenderer*>(r);
                Vec3 sc = r->transform().lossyScale();
                Vec3 c = r->transform().position();
                Vec3 ax, ay;
                if (s->facing == SpriteFacing::Billboard) {
                    ax = camRight * (s->size.x * 0.5f * sc.x), ay = camUp * (s->size.y * 0.5f * sc.y);
                } else {
                    ax = r->transform().right() * (s->size.x * 0.5f * sc.x);
                    ay = r->transform().forward() * (s->size.y * 0.5f * sc.z);
                }
                quad(c, ax, ay, s->color);
                GLuint tex = s->sprite ? I.TextureFor(s->sprite) : (s->round ? I.discTex : I.whiteTex);
                Material plain;
                plain.lit = false;
                const Material& m = t.mat == &Fallback() ? plain : *t.mat;
                drawStream(m, tex, false, Rgba::White(), false);
                break;
            }
            case RendererKind::Particles: {
                glDisable(GL_CULL_FACE);
                auto* ps = static_cast<ParticleSystem*>(r);
                for (const Particle& p : ps->particles()) {
                    float h = ps->SizeOf(p) * 0.5f;
                    quad(p.position, camRight * h, camUp * h, ps->ColorOf(p));
                }
                Material plain;
                plain.lit = false;
                const Material& m = t.mat == &Fallback() ? plain : *t.mat;
                drawStream(m, m.mainTexture ? I.TextureFor(m.mainTexture) : I.discTex, false, Rgba::White(),
                           false);
                break;
            }
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    I.RenderUi(engine, width, height, stats_, contentRoot);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads from the bottom row up.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[size_t(y) * row], &px[size_t(height - 1 - y) * row], row);
    return flipped;
}

} // namespace rt

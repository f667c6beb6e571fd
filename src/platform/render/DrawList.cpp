/*
 * Turns the renderers of a world into sorted lists that a back end can draw in order. Build sets
 * the camera state first, because Gather culls and measures depth with it, and Gather then sorts
 * surfaces into casters, opaque and transparent items. If shadows are wanted, FitShadowBox makes
 * the light's matrix, which culls the casters before they are sorted. Sorting has to come before
 * MakeRuns, which only joins neighbours. Items hold plain pointers to meshes, materials and
 * renderers, so these must outlive the use of the list.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace rt {

namespace {

// The shadow box is fitted, in the light's view, around the ground the camera sees (where the corner rays of
// the picture meet y = 0, no farther than kShadowReach) from the ground up to character height.
constexpr float kShadowReach = 45.0f;
constexpr float kCasterHeight = 2.5f;
/// Margin around the fitted box, world units each side.
constexpr float kShadowMargin = 1.0f;
/// How far the light's camera stands back from the box centre; the box is twice as deep.
constexpr float kShadowBack = 60.0f;
constexpr float kShadowNear = 0.5f;
/// Where the shadow box is centred in depth when the camera looks too flat to meet the ground.
constexpr float kFlatViewFocus = 20.0f;

// Maps view depth nearZ to -1 and farZ to +1. Only the entries that differ from an identity matrix
// are written, so w stays 1.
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
    // A point is inside when -w ≤ x, y, z ≤ w, so each plane is the matrix's w row plus or minus
    // one axis row. The planes are not normalised: the sign of the result is valid, its size is
    // not a distance.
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
            // Tests the box corner farthest along the plane's normal; if even that one is outside,
            // the whole box is. A box beyond an edge of the volume can still pass, which costs a
            // draw but loses nothing visible.
            float x = q[0] >= 0 ? b.max.x : b.min.x, y = q[1] >= 0 ? b.max.y : b.min.y,
                  z = q[2] >= 0 ? b.max.z : b.min.z;
            if (q[0] * x + q[1] * y + q[2] * z + q[3] < 0) return false;
        }
        return true;
    }
};

/// Runs of consecutive items that `same` says draw together.
template <class Same>
void MakeRuns(const std::vector<DrawItem>& items, std::vector<InstancedRun>& runs, Same&& same) {
    runs.clear();
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && same(items[i], items[j]))
            ++j;
        // The run takes its material and flags from its first item, so they hold for the whole run
        // only if the predicate compares them. Items A A B give runs (0, 2) and (2, 1).
        const DrawItem& d = items[i];
        runs.push_back({i, j - i, d.material, d.gpu, d.subMesh, d.receiveShadows});
        i = j;
    }
}

} // namespace

const Material& FallbackMaterial() {
    static const Material m;
    return m;
}

void DrawList::Build(const RenderWorld& world, float aspect, MeshSource& meshes,
                     const DrawListSettings& settings) {
    casters.clear();
    casterRuns.clear();
    opaque.clear();
    opaqueRuns.clear();
    transparent.clear();
    shadowsOn = false;
    lightViewProj = Mat4{};
    camera = world.MainCamera();
    light = world.MainLight();
    hasCamera = camera != nullptr;
    // viewProj, eye and forward keep their earlier values here, so check hasCamera before reading
    // them.
    if (!camera) return;

    viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    eye = camera->transform().position();
    forward = camera->transform().forward();
    Gather(world, meshes);

    shadowsOn = light && light->shadows && settings.shadowMapSize > 0 && !casters.empty();
    if (shadowsOn) {
        FitShadowBox(aspect, settings.shadowMapSize);
        const Frustum lightBox(lightViewProj);
        std::erase_if(casters, [&](const DrawItem& o) { return !lightBox.Visible(o.bounds); });
        // Pointer order is arbitrary but brings equal meshes together. Material is left out, so
        // one mesh under several materials still forms a single caster run.
        std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
        });
        MakeRuns(casters, casterRuns, [](const DrawItem& a, const DrawItem& b) {
            return a.mesh == b.mesh && a.subMesh == b.subMesh;
        });
    }

    // The keys ahead of depth must match those MakeRuns compares below, or a run would be split.
    // Near-first order therefore holds inside a run, not across the whole list.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.materialId != b.materialId) return a.materialId < b.materialId;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
        return a.depth < b.depth; // near first: hidden fragments fail the depth test early
    });
    MakeRuns(opaque, opaqueRuns, [](const DrawItem& a, const DrawItem& b) {
        return a.materialId == b.materialId && a.mesh == b.mesh && a.subMesh == b.subMesh &&
               a.receiveShadows == b.receiveShadows;
    });

    std::sort(transparent.begin(), transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
}

void DrawList::Gather(const RenderWorld& world, MeshSource& meshes) {
    const Frustum frustum(viewProj);
    for (Renderer* r : world.renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const auto& mats = r->sharedMaterials();
        auto matFor = [&](int s) -> const Material* {
            if (mats.empty()) return &FallbackMaterial();
            // Sub-meshes beyond the list share the last material: with two materials, sub-mesh 5
            // uses entry 1.
            const MaterialPtr& m = mats[size_t(std::min<int>(s, int(mats.size()) - 1))];
            return m ? m.get() : &FallbackMaterial();
        };
        if (r->kind() == RendererKind::Mesh) {
            auto* mr = static_cast<MeshRenderer*>(r);
            MeshFilter* f = mr->filter();
            if (!f || !f->sharedMesh) continue;
            const GpuMesh* g = meshes.Prepare(f->sharedMesh);
            if (!g) continue;
            const Mat4& model = r->transform().localToWorldMatrix();
            Bounds b = TransformBounds(g->bounds, model);
            // Tested once for the whole mesh, so its sub-meshes are kept or culled together and
            // share one depth.
            bool inView = frustum.Visible(b);
            for (int s = 0; s < int(g->subMeshes.size()); ++s) {
                if (g->subMeshes[size_t(s)].count == 0) continue;
                const Material* m = matFor(s);
                DrawItem o{Vec3::Dot(b.Center() - eye, forward),
                           m->id(),
                           f->sharedMesh.get(),
                           s,
                           r->receiveShadows,
                           m,
                           g,
                           model,
                           b};
                // Comes before the view test because an object outside the picture can still throw
                // a shadow into it.
                if (r->shadowCasting && !m->transparent) casters.push_back(o);
                if (!inView) continue;
                if (m->transparent) {
                    if (m->color.a > kInvisibleAlpha)
                        transparent.push_back({Vec3::Distance(b.Center(), eye), r, s, m, g});
                } else {
                    opaque.push_back(o);
                }
            }
        } else {
            // Renderers other than meshes join the transparent queue whatever their material says,
            // and never cast shadows.
            Bounds b = r->bounds();
            if (!frustum.Visible(b)) continue;
            const Material* m = matFor(0);
            if (r->kind() == RendererKind::Line && m->color.a <= kInvisibleAlpha) continue;
            transparent.push_back({Vec3::Distance(b.Center(), eye), r, 0, m, nullptr});
        }
    }
}

void DrawList::FitShadowBox(float aspect, int shadowMapSize) {
    // The box's centre snaps to whole texels so shadow edges do not crawl as the camera moves.
    Vec3 dir = light->direction().Normalized();
    // Up is useless as a reference when the light is within about 8 degrees of vertical, so
    // forward replaces it.
    Quat lrot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // Rotation only, about the world origin: the texel grid used below is then anchored to the
    // world and not to the camera.
    Mat4 lightView = Mat4::TRS(Vec3{}, lrot, Vec3::One()).Inverse();
    const float ty = std::tan(camera->fieldOfView * kDeg2Rad * 0.5f), tx = ty * aspect;
    const Quat camRot = camera->transform().rotation();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (int k = 0; k < 4; ++k) {
        Vec3 ray = (camRot * Vec3{k & 1 ? tx : -tx, k & 2 ? ty : -ty, 1.0f}).Normalized();
        // From a height of 10, a ray with y = -0.5 meets the ground at 20; one with y = -0.1 would
        // need 100 and stops at 45.
        float t = ray.y < -0.01f ? std::fmin(-eye.y / ray.y, kShadowReach) : kShadowReach;
        Vec3 g = eye + ray * t;
        // A ray stopped by the reach ends off the ground, so its end is dropped straight onto it.
        g.y = 0;
        for (float h : {0.0f, kCasterHeight}) {
            Vec3 l = lightView.MultiplyPoint({g.x, h, g.z});
            lo = {std::fmin(lo.x, l.x), std::fmin(lo.y, l.y)};
            hi = {std::fmax(hi.x, l.x), std::fmax(hi.y, l.y)};
        }
    }
    Vec2 half = (hi - lo) * 0.5f + Vec2{kShadowMargin, kShadowMargin};
    Vec2 mid = (lo + hi) * 0.5f;
    float texelX = 2.0f * half.x / float(shadowMapSize), texelY = 2.0f * half.y / float(shadowMapSize);
    // With half.x = 16 and 1024 texels a texel is 0.03125, so a mid.x of 1.02 becomes 1.0. The
    // shift stays under one texel.
    mid.x = std::floor(mid.x / texelX) * texelX;
    mid.y = std::floor(mid.y / texelY) * texelY;
    // Only the depth of this point is used; the sideways position comes from the snapped centre.
    Vec3 focus =
        eye + forward * (forward.y < -0.05f ? Clamp(-eye.y / forward.y, 1.0f, kShadowReach) : kFlatViewFocus);
    float depth = lightView.MultiplyPoint(focus).z;
    Vec3 centre = lrot * Vec3{mid.x, mid.y, depth};
    // Standing back along the light puts the focus at depth 60 in a range of 0.5 to 120, leaving
    // room for casters between the light and the ground.
    lightView = Mat4::TRS(centre - dir * kShadowBack, lrot, Vec3::One()).Inverse();
    lightViewProj = Ortho(half.x, half.y, kShadowNear, kShadowBack * 2.0f) * lightView;
}

} // namespace rt

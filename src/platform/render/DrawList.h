#pragma once
// One frame's 3D drawing, worked out without a graphics API: what the camera sees (culled against its view),
// which queue each surface goes to, the shadow casters inside the fitted shadow box, the sort orders, and the
// opaque surfaces and casters batched into instanced runs. A back end's passes only issue the calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/GpuMesh.h"
#include "platform/runtime/Math.h"

namespace rt {

class Camera;
class Light;
class Material;
class Renderer;
class RenderWorld;

/// A transparent material at or below this alpha is not drawn at all (mesh and line renderers).
constexpr float kInvisibleAlpha = 0.002f;

/// An opaque sub-mesh or a shadow caster, drawn instanced with others of its run.
struct DrawItem {
    float depth; ///< distance along the view, for front-to-back order inside a run
    uint64_t materialId;
    const Mesh* mesh;
    int subMesh;
    bool receiveShadows;
    const Material* material;
    const GpuMesh* gpu;
    Mat4 model;
    Bounds bounds; ///< world box, for culling against the shadow box
};

/// Consecutive items of one material (opaque only), mesh, sub-mesh and shadow receiving: one instanced draw.
struct InstancedRun {
    size_t first = 0, count = 0; ///< into the item list the run was made from
    const Material* material = nullptr;
    const GpuMesh* gpu = nullptr;
    int subMesh = 0;
    bool receiveShadows = false;
};

/// A renderer of the transparent queue (a sub-mesh of a mesh renderer, or a whole sprite, line or particle
/// system).
struct TransparentItem {
    float distance; ///< from the eye to the centre of its box; drawn far to near
    Renderer* renderer;
    int subMesh;
    const Material* material;
    const GpuMesh* gpu; ///< mesh renderers only
};

struct DrawListSettings {
    /// Shadow map size in texels; 0 switches shadows off.
    int shadowMapSize = 1024;
};

class DrawList {
public:
    /// Builds the frame of `world`'s main camera for a picture of `aspect` (width / height). Without a camera
    /// the list is empty and `hasCamera` false. Keeps its buffers from frame to frame.
    void Build(const RenderWorld& world, float aspect, MeshSource& meshes, const DrawListSettings& settings);

    bool hasCamera = false;
    const Camera* camera = nullptr;
    const Light* light = nullptr; ///< the main light, or null
    Mat4 viewProj;
    Vec3 eye, forward;

    /// True when there is a shadow-casting light and something casts inside the shadow box.
    bool shadowsOn = false;
    Mat4 lightViewProj;
    /// Casters inside the shadow box, sorted by mesh and sub-mesh, and their runs.
    std::vector<DrawItem> casters;
    std::vector<InstancedRun> casterRuns;

    /// Opaque surfaces in view, sorted by material, mesh, sub-mesh, shadow receiving and then near to far,
    /// and their runs.
    std::vector<DrawItem> opaque;
    std::vector<InstancedRun> opaqueRuns;

    /// Transparent renderers in view, far to near.
    std::vector<TransparentItem> transparent;

private:
    void Gather(const RenderWorld& world, MeshSource& meshes);
    void FitShadowBox(float aspect, int shadowMapSize);
};

/// The material drawn where a renderer has none.
const Material& FallbackMaterial();

} // namespace rt

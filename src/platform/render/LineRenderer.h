#pragma once
// A polyline drawn as a ribbon that faces the camera, with a width running from `startWidth` to `endWidth`
// along its length. The ribbon can be baked into a mesh (the rope's collision body is rebuilt from it every
// frame), so baking reuses the output mesh's storage and rebuilds its index list only when the point count
// changes.

#include <vector>

#include "platform/render/Renderer.h"
#include "platform/runtime/Mesh.h"

namespace rt {

class Camera;

class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(RendererKind::Line) {}

    /// Positions are world coordinates (true) or local to this object (false).
    bool useWorldSpace = true;
    /// Widths at the first and the last position, world units; in between they run linearly with length.
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;

    int positionCount() const { return int(positions_.size()); }
    /// New positions are (0, 0, 0); removed ones are gone.
    void SetPositionCount(int count) { positions_.resize(size_t(count < 0 ? 0 : count)); }
    /// Ignored outside 0..positionCount−1.
    void SetPosition(int index, Vec3 p) {
        if (index >= 0 && index < positionCount()) positions_[size_t(index)] = p;
    }
    Vec3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? positions_[size_t(index)] : Vec3{};
    }
    /// Replaces all positions (the count becomes the list's length).
    void SetPositions(const std::vector<Vec3>& ps) { positions_.assign(ps.begin(), ps.end()); }
    void SetPositions(const Vec3* ps, int count) { positions_.assign(ps, ps + (count < 0 ? 0 : count)); }
    /// Copies the positions into `out`; returns their number.
    int GetPositions(std::vector<Vec3>& out) const {
        out.assign(positions_.begin(), positions_.end());
        return positionCount();
    }
    const std::vector<Vec3>& positions() const { return positions_; }

    /// Width at `t` (0 = start, 1 = end of the line), world units.
    float WidthAt(float t) const { return LerpUnclamped(startWidth, endWidth, Clamp01(t)) * widthMultiplier; }

    /// Bakes the ribbon as `camera` would see it (with no camera: as seen from straight above, so it lies
    /// flat and faces up). With `useTransform` the vertices are in this object's local space, ready for a
    /// mesh collider or filter on the same object; without, in world space. Fewer than two positions give an
    /// empty mesh.
    void BakeMesh(Mesh& out, const Camera* camera, bool useTransform) const;
    /// The same, facing the main camera.
    void BakeMesh(Mesh& out, bool useTransform) const;
    /// The vertices and triangles of BakeMesh alone, for a collider, which reads nothing else: normals and
    /// texture coordinates stay empty and the mesh's bounds are not worked out.
    void BakeShape(Mesh& out, const Camera* camera, bool useTransform) const;
    /// World-space ribbon facing a viewer at `eye` (null: seen from above); what the renderer draws.
    void BuildWorldRibbon(Mesh& out, const Vec3* eye) const;

    Bounds bounds() const override;

    RT_CLONEABLE(LineRenderer)
    LineRenderer(const LineRenderer& o)
        : Renderer(o), useWorldSpace(o.useWorldSpace), startWidth(o.startWidth), endWidth(o.endWidth),
          widthMultiplier(o.widthMultiplier), positions_(o.positions_) {}

private:
    Vec3 WorldPoint(size_t i) const;
    /// `shapeOnly`: vertices and triangles alone (see BakeShape).
    void Build(Mesh& out, const Vec3* eye, const Mat4* toOutput, bool shapeOnly = false) const;
    void Bake(Mesh& out, const Camera* camera, bool useTransform, bool shapeOnly) const;

    std::vector<Vec3> positions_;
    // Working storage of Build, kept so that baking every frame allocates nothing once warm.
    mutable std::vector<Vec3> points_;
    mutable std::vector<float> lengths_;
};

} // namespace rt

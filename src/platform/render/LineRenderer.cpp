#include "platform/render/LineRenderer.h"

#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"

namespace rt {

Vec3 LineRenderer::WorldPoint(size_t i) const {
    return useWorldSpace ? positions_[i] : transform().TransformPoint(positions_[i]);
}

void LineRenderer::BakeMesh(Mesh& out, const Camera* camera, bool useTransform) const {
    Bake(out, camera, useTransform, false);
}

void LineRenderer::BakeShape(Mesh& out, const Camera* camera, bool useTransform) const {
    Bake(out, camera, useTransform, true);
}

void LineRenderer::Bake(Mesh& out, const Camera* camera, bool useTransform, bool shapeOnly) const {
    Vec3 eye = camera ? camera->transform().position() : Vec3{};
    if (useTransform) {
        Mat4 toLocal = transform().worldToLocalMatrix();
        Build(out, camera ? &eye : nullptr, &toLocal, shapeOnly);
    } else {
        Build(out, camera ? &eye : nullptr, nullptr, shapeOnly);
    }
}

void LineRenderer::BakeMesh(Mesh& out, bool useTransform) const {
    BakeMesh(out, Camera::main(), useTransform);
}

void LineRenderer::BuildWorldRibbon(Mesh& out, const Vec3* eye) const {
    Build(out, eye, nullptr);
}

// Two vertices per position, on either side of the line across the view direction: `side` = view × tangent,
// which for a line seen from above running to +x points to +z (up the picture). Each segment is the quad
// (a+, b+, a−), (a−, b+, b−), clockwise seen from the viewer.
void LineRenderer::Build(Mesh& out, const Vec3* eye, const Mat4* toOutput, bool shapeOnly) const {
    const size_t n = positions_.size();
    if (n < 2) {
        if (!out.vertices.empty() || !out.GetTriangles(0).empty()) out.Clear();
        return;
    }
    out.vertices.resize(n * 2);
    out.normals.resize(shapeOnly ? 0 : n * 2);
    out.uv.resize(shapeOnly ? 0 : n * 2);

    // Each point's world position and each segment's length once (the loop below needs each three times).
    points_.resize(n);
    lengths_.resize(n);
    for (size_t i = 0; i < n; ++i)
        points_[i] = WorldPoint(i);
    float total = 0;
    lengths_[0] = 0;
    for (size_t i = 1; i < n; ++i)
        total += lengths_[i] = Vec3::Distance(points_[i - 1], points_[i]);

    const Vec3 down{0, -1, 0};
    Vec3 lastSide{0, 0, 1};
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = points_[i];
        along += lengths_[i];
        const Vec3 before = points_[i > 0 ? i - 1 : 0], after = points_[i + 1 < n ? i + 1 : n - 1];
        Vec3 tangent = (after - before).Normalized();
        Vec3 view = eye ? (p - *eye).Normalized() : down;
        if (view.SqrMagnitude() == 0) view = down;
        Vec3 side = Vec3::Cross(view, tangent).Normalized();
        // Repeated points or a line running straight at the viewer: keep the neighbour's side.
        if (side.SqrMagnitude() == 0) side = lastSide;
        lastSide = side;
        float t = total > 0 ? along / total : float(i) / float(n - 1);
        Vec3 half = side * (WidthAt(t) * 0.5f);
        Vec3 a = p + half, b = p - half;
        if (toOutput) {
            a = toOutput->MultiplyPoint(a);
            b = toOutput->MultiplyPoint(b);
        }
        out.vertices[2 * i] = a;
        out.vertices[2 * i + 1] = b;
        if (shapeOnly) continue;
        const Vec3 normal = toOutput ? toOutput->MultiplyVector(-view).Normalized() : -view;
        out.normals[2 * i] = out.normals[2 * i + 1] = normal;
        out.uv[2 * i] = {t, 1};
        out.uv[2 * i + 1] = {t, 0};
    }

    // Same point count, same indices: skip the rebuild (and its allocation).
    const size_t indexCount = (n - 1) * 6;
    const std::vector<int>& current = out.GetTriangles(0);
    bool same = out.SubMeshCount() == 1 && current.size() == indexCount &&
                current[indexCount - 1] == int(2 * n - 1) && current[indexCount - 6] == int(2 * n - 4);
    if (same) {
        if (!shapeOnly) out.RecalculateBounds();
        out.Touch();
        return;
    }
    std::vector<int> tris(indexCount);
    for (size_t s = 0; s + 1 < n; ++s) {
        int a0 = int(2 * s), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
        int* t = &tris[s * 6];
        t[0] = a0, t[1] = b0, t[2] = a1;
        t[3] = a1, t[4] = b0, t[5] = b1;
    }
    out.SetTriangles(std::move(tris));
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return {transform().position(), transform().position()};
    Bounds b{WorldPoint(0), WorldPoint(0)};
    for (size_t i = 1; i < positions_.size(); ++i)
        b.Encapsulate(WorldPoint(i));
    float w = std::fmax(startWidth, endWidth) * widthMultiplier * 0.5f;
    b.min -= Vec3{w, w, w};
    b.max += Vec3{w, w, w};
    return b;
}

} // namespace rt

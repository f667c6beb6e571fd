#include "platform/render/GpuMesh.h"

namespace rt {

void PrepareMeshUpload(const Mesh& m, MeshUpload& upload, GpuMesh& g) {
    const size_t n = m.vertices.size();
    std::vector<float>& v = upload.vertices;
    v.resize(n * 5);
    g.bounds = {m.vertices[0], m.vertices[0]};
    for (size_t i = 0; i < n; ++i) {
        g.bounds.Encapsulate(m.vertices[i]);
        v[i * 5] = m.vertices[i].x;
        v[i * 5 + 1] = m.vertices[i].y;
        v[i * 5 + 2] = m.vertices[i].z;
        Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2{};
        // Texture rows are stored from the top and v = 0 is the top row (glTF's and the content's
        // convention).
        v[i * 5 + 3] = uv.x;
        v[i * 5 + 4] = uv.y;
    }
    std::vector<uint32_t>& idx = upload.indices;
    idx.clear();
    g.subMeshes.clear();
    g.triangles = 0;
    for (int s = 0; s < m.SubMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        GpuMesh::Range r{int(idx.size()), 0};
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // A bad index would read outside the buffer: leave that triangle out.
            if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || size_t(t[i]) >= n || size_t(t[i + 1]) >= n ||
                size_t(t[i + 2]) >= n)
                continue;
            idx.push_back(uint32_t(t[i]));
            idx.push_back(uint32_t(t[i + 1]));
            idx.push_back(uint32_t(t[i + 2]));
        }
        r.count = int(idx.size()) - r.first;
        g.triangles += r.count / 3;
        g.subMeshes.push_back(r);
    }
}

} // namespace rt

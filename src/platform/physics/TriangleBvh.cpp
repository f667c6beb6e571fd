#include "platform/physics/TriangleBvh.h"

#include <algorithm>

#include "platform/runtime/Mesh.h"

namespace rt {

namespace {
constexpr uint32_t kLeafSize = 4;
}

void TriangleBvh::Clear() {
    triangles_.clear();
    triBounds_.clear();
    centroids_.clear();
    order_.clear();
    nodes_.clear();
}

void TriangleBvh::Build(const Mesh& mesh) {
    Clear();
    const auto& v = mesh.vertices;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<int>& idx = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= v.size() || size_t(b) >= v.size() ||
                size_t(c) >= v.size())
                continue;
            shapes::Triangle t{v[size_t(a)], v[size_t(b)], v[size_t(c)]};
            Bounds bb{Vec3::Min(Vec3::Min(t.a, t.b), t.c), Vec3::Max(Vec3::Max(t.a, t.b), t.c)};
            triangles_.push_back(t);
            triBounds_.push_back(bb);
            centroids_.push_back((t.a + t.b + t.c) / 3.0f);
        }
    }
    uint32_t n = uint32_t(triangles_.size());
    if (n == 0) return;
    order_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        order_[i] = i;
    nodes_.reserve(2 * n);
    nodes_.push_back({});
    buildStack_.clear();
    buildStack_.push_back({0, 0, n});
    while (!buildStack_.empty()) {
        BuildItem item = buildStack_.back();
        buildStack_.pop_back();
        Bounds box = triBounds_[order_[item.begin]];
        Bounds cbox{centroids_[order_[item.begin]], centroids_[order_[item.begin]]};
        for (uint32_t i = item.begin + 1; i < item.end; ++i) {
            const Bounds& b = triBounds_[order_[i]];
            box.Encapsulate(b.min), box.Encapsulate(b.max);
            cbox.Encapsulate(centroids_[order_[i]]);
        }
        nodes_[item.node].box = box;
        uint32_t count = item.end - item.begin;
        Vec3 ext = cbox.Size();
        if (count <= kLeafSize || (ext.x <= 0 && ext.y <= 0 && ext.z <= 0)) {
            nodes_[item.node].first = item.begin;
            nodes_[item.node].count = count;
            continue;
        }
        int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
        uint32_t mid = item.begin + count / 2;
        const auto& cen = centroids_;
        // Ties broken by index keep the build deterministic whatever nth_element does with equal keys.
        std::nth_element(order_.begin() + item.begin, order_.begin() + mid, order_.begin() + item.end,
                         [&cen, axis](uint32_t a, uint32_t b) {
                             float ka = axis == 0 ? cen[a].x : (axis == 1 ? cen[a].y : cen[a].z);
                             float kb = axis == 0 ? cen[b].x : (axis == 1 ? cen[b].y : cen[b].z);
                             return ka < kb || (ka == kb && a < b);
                         });
        uint32_t left = uint32_t(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[item.node].first = left;
        nodes_[item.node].count = 0;
        buildStack_.push_back({left + 1, mid, item.end});
        buildStack_.push_back({left, item.begin, mid});
    }
}

bool TriangleBvh::RayBox(const Bounds& b, Vec3 o, Vec3 inv, float maxT, float inflate, float& tEnter) {
    float t0 = 0, t1 = maxT;
    const float lo[3] = {b.min.x - inflate, b.min.y - inflate, b.min.z - inflate};
    const float hi[3] = {b.max.x + inflate, b.max.y + inflate, b.max.z + inflate};
    const float oo[3] = {o.x, o.y, o.z}, ii[3] = {inv.x, inv.y, inv.z};
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - oo[i]) * ii[i], c = (hi[i] - oo[i]) * ii[i];
        if (a > c) std::swap(a, c);
        // A ray along a slab (inverse ±1e30) gives ±inf or huge values; NaN from 0·inf is avoided by the
        // guard.
        if (!(a == a)) a = -1e30f;
        if (!(c == c)) c = 1e30f;
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
}

} // namespace rt

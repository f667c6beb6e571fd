#pragma once
// Bounding-volume hierarchy over a mesh's triangles, in the mesh's own space. Rebuilding reuses the storage
// of the previous build, so a collider whose mesh is replaced every frame allocates nothing once warm.

#include <cstdint>
#include <vector>

#include "platform/physics/Shapes.h"
#include "platform/runtime/Math.h"

namespace rt {

class Mesh;

class TriangleBvh {
public:
    /// Takes every sub-mesh's triangles; indices out of range are skipped.
    void Build(const Mesh& mesh);
    /// The tree of `source` with every triangle's first two corners swapped: what Build gives for the same
    /// mesh with its faces turned, at the cost of a copy.
    void BuildTurned(const TriangleBvh& source);
    void Clear();

    int TriangleCount() const { return int(triangles_.size()); }
    const shapes::Triangle& GetTriangle(int i) const { return triangles_[size_t(i)]; }
    const Bounds& bounds() const { return nodes_.empty() ? empty_ : nodes_[0].box; }
    bool empty() const { return triangles_.empty(); }

    /// Calls visit(triangleIndex) for every triangle whose box, grown by `inflate`, the ray from `o` along
    /// `d` meets within `maxT` (`d` need not be unit; t is measured in multiples of it). Nearer boxes are
    /// visited first; `visit` returns the new maxT (return maxT unchanged to keep looking).
    template <class Visit> void Raycast(Vec3 o, Vec3 d, float maxT, float inflate, Visit&& visit) const;
    /// Calls visit(triangleIndex) for every triangle whose box overlaps `box`.
    template <class Visit> void Overlap(const Bounds& box, Visit&& visit) const;

private:
    struct Node {
        Bounds box;
        uint32_t first = 0; ///< leaf: first entry in order_; inner: index of the left child
        uint32_t count = 0; ///< leaf: number of triangles; inner: 0 (right child = left + 1)
    };
    /// Sorts the `n` keys_ by their Morton code, ties in triangle order.
    void RadixSort(uint32_t n);
    static bool RayBox(const Bounds& b, Vec3 o, Vec3 inv, float maxT, float inflate, float& tEnter);

    std::vector<shapes::Triangle> triangles_;
    std::vector<Bounds> triBounds_;
    std::vector<Vec3> centroids_;
    std::vector<uint32_t> order_;
    std::vector<uint64_t> keys_; ///< Morton code << 32 | triangle, for the build
    std::vector<uint64_t> sortTemp_;
    std::vector<Node> nodes_;
    struct BuildItem {
        uint32_t node, begin, end;
    };
    std::vector<BuildItem> buildStack_;
    mutable std::vector<uint32_t> stack_;
    struct RayItem {
        uint32_t node;
        float maxT; ///< the reach its box was tested with
    };
    mutable std::vector<RayItem> rayStack_;
    Bounds empty_{};
};

template <class Visit>
void TriangleBvh::Raycast(Vec3 o, Vec3 d, float maxT, float inflate, Visit&& visit) const {
    if (nodes_.empty()) return;
    auto inv1 = [](float v) { return v != 0.0f ? 1.0f / v : (v >= 0 ? 1e30f : -1e30f); };
    Vec3 inv{inv1(d.x), inv1(d.y), inv1(d.z)};
    float t;
    if (!RayBox(nodes_[0].box, o, inv, maxT, inflate, t)) return;
    // Each node is pushed with the maxT its box passed at: tested again only if maxT changed since.
    rayStack_.clear();
    rayStack_.push_back({0, maxT});
    while (!rayStack_.empty()) {
        const RayItem item = rayStack_.back();
        rayStack_.pop_back();
        const Node& n = nodes_[item.node];
        if (maxT != item.maxT && !RayBox(n.box, o, inv, maxT, inflate, t)) continue;
        if (n.count) {
            for (uint32_t i = 0; i < n.count; ++i)
                maxT = visit(order_[n.first + i]);
            continue;
        }
        float tl, tr;
        bool hl = RayBox(nodes_[n.first].box, o, inv, maxT, inflate, tl);
        bool hr = RayBox(nodes_[n.first + 1].box, o, inv, maxT, inflate, tr);
        // Push the farther child first so the nearer one is searched first.
        if (hl && hr) {
            if (tl <= tr)
                rayStack_.push_back({n.first + 1, maxT}), rayStack_.push_back({n.first, maxT});
            else
                rayStack_.push_back({n.first, maxT}), rayStack_.push_back({n.first + 1, maxT});
        } else if (hl) {
            rayStack_.push_back({n.first, maxT});
        } else if (hr) {
            rayStack_.push_back({n.first + 1, maxT});
        }
    }
}

template <class Visit> void TriangleBvh::Overlap(const Bounds& box, Visit&& visit) const {
    if (nodes_.empty() || !nodes_[0].box.Intersects(box)) return;
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        const Node& n = nodes_[stack_.back()];
        stack_.pop_back();
        if (!n.box.Intersects(box)) continue;
        if (n.count) {
            for (uint32_t i = 0; i < n.count; ++i)
                if (triBounds_[order_[n.first + i]].Intersects(box)) visit(order_[n.first + i]);
            continue;
        }
        stack_.push_back(n.first + 1);
        stack_.push_back(n.first);
    }
}

} // namespace rt

#include "platform/physics/TriangleBvh.h"

#include <algorithm>

#include "platform/runtime/Mesh.h"

namespace rt {

namespace {
constexpr uint32_t kLeafSize = 4;
/// From this many triangles on, the keys are radix sorted; below it (most rope bodies), clearing and summing
/// the passes' 16 KB of counters costs more than a plain sort (measured: bench_frame_costs, BvhBuild).
constexpr uint32_t kRadixFrom = 512;

// Plain comparisons: std::fmin and std::fmax are library calls here and dominated the build.
inline Vec3 Lo(Vec3 a, Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Vec3 Hi(Vec3 a, Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// Spreads the low 10 bits of v to every third bit.
inline uint32_t Spread(uint32_t v) {
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}
} // namespace

void TriangleBvh::BuildTurned(const TriangleBvh& source) {
    Clear();
    triangles_.resize(source.triangles_.size());
    for (size_t i = 0; i < triangles_.size(); ++i) {
        const shapes::Triangle& t = source.triangles_[i];
        triangles_[i] = {t.b, t.a, t.c};
    }
    // The boxes do not change with the corners' order; Overlap reads the triangles' own boxes.
    triBounds_ = source.triBounds_;
    order_ = source.order_;
    nodes_ = source.nodes_;
}

void TriangleBvh::Clear() {
    triangles_.clear();
    triBounds_.clear();
    centroids_.clear();
    order_.clear();
    nodes_.clear();
}

void TriangleBvh::RadixSort(uint32_t n) {
    // Stable radix sort on the 30-bit code, 10 bits a pass: the keys start in triangle order, so this is
    // the order of sorting the whole keys, ties by triangle. Neighbouring keys often share a digit, and a
    // counter bumped again and again waits on itself: each pass works on four quarters of the keys at
    // once, each with its own counters, the earlier quarters' keys placed first within every digit.
    sortTemp_.resize(n);
    constexpr uint32_t kWays = 4;
    const uint32_t quarter = n / kWays;
    for (int shift = 32; shift < 62; shift += 10) {
        auto digit = [shift](uint64_t k) { return uint32_t(k >> shift) & 1023; };
        uint32_t count[kWays][1024] = {};
        for (uint32_t i = 0; i < quarter; ++i)
            for (uint32_t w = 0; w < kWays; ++w)
                ++count[w][digit(keys_[w * quarter + i])];
        for (uint32_t i = kWays * quarter; i < n; ++i)
            ++count[kWays - 1][digit(keys_[i])];
        if (count[0][digit(keys_[0])] + count[1][digit(keys_[0])] + count[2][digit(keys_[0])] +
                count[3][digit(keys_[0])] ==
            n)
            continue; // one digit for all: nothing moves
        uint32_t sum = 0;
        for (uint32_t d = 0; d < 1024; ++d) {
            for (uint32_t w = 0; w < kWays; ++w) {
                const uint32_t c = count[w][d];
                count[w][d] = sum;
                sum += c;
            }
        }
        for (uint32_t i = 0; i < quarter; ++i) {
            for (uint32_t w = 0; w < kWays; ++w) {
                const uint64_t k = keys_[w * quarter + i];
                sortTemp_[count[w][digit(k)]++] = k;
            }
        }
        for (uint32_t i = kWays * quarter; i < n; ++i)
            sortTemp_[count[kWays - 1][digit(keys_[i])]++] = keys_[i];
        keys_.swap(sortTemp_);
    }
}

void TriangleBvh::Build(const Mesh& mesh) {
    Clear();
    const auto& v = mesh.vertices;
    size_t indexCount = 0;
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        indexCount += mesh.GetTriangles(s).size() / 3;
    triangles_.reserve(indexCount);
    triBounds_.reserve(indexCount);
    centroids_.reserve(indexCount);
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<int>& idx = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= v.size() || size_t(b) >= v.size() ||
                size_t(c) >= v.size())
                continue;
            shapes::Triangle t{v[size_t(a)], v[size_t(b)], v[size_t(c)]};
            Bounds bb{Lo(Lo(t.a, t.b), t.c), Hi(Hi(t.a, t.b), t.c)};
            triangles_.push_back(t);
            triBounds_.push_back(bb);
            centroids_.push_back((t.a + t.b + t.c) / 3.0f);
        }
    }
    uint32_t n = uint32_t(triangles_.size());
    if (n == 0) return;
    // Order the triangles along a Morton curve of their centroids once; halving that order then gives
    // spatially coherent nodes without partitioning at every level (cheap enough to rebuild every frame).
    Bounds cb{centroids_[0], centroids_[0]};
    for (const Vec3& p : centroids_)
        cb.min = Lo(cb.min, p), cb.max = Hi(cb.max, p);
    Vec3 ext = cb.Size();
    auto scale = [](float e) { return e > 0 ? 1023.0f / e : 0.0f; };
    Vec3 s{scale(ext.x), scale(ext.y), scale(ext.z)};
    keys_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        Vec3 q = Vec3::Scale(centroids_[i] - cb.min, s);
        auto cell = [](float f) { return uint32_t(f < 1023.0f ? f : 1023.0f); };
        uint32_t code = Spread(cell(q.x)) | (Spread(cell(q.y)) << 1) | (Spread(cell(q.z)) << 2);
        keys_[i] = (uint64_t(code) << 32) | i;
    }
    if (n < kRadixFrom)
        std::sort(keys_.begin(), keys_.end()); // unique keys: the order the radix passes give
    else
        RadixSort(n);
    order_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        order_[i] = uint32_t(keys_[i]);
    // The shape first, then the boxes from the leaves up: children always come after their parent.
    nodes_.reserve(2 * n);
    nodes_.push_back({});
    buildStack_.clear();
    buildStack_.push_back({0, 0, n});
    while (!buildStack_.empty()) {
        BuildItem item = buildStack_.back();
        buildStack_.pop_back();
        uint32_t count = item.end - item.begin;
        if (count <= kLeafSize) {
            nodes_[item.node].first = item.begin;
            nodes_[item.node].count = count;
            continue;
        }
        uint32_t mid = item.begin + count / 2;
        uint32_t left = uint32_t(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[item.node].first = left;
        nodes_[item.node].count = 0;
        buildStack_.push_back({left + 1, mid, item.end});
        buildStack_.push_back({left, item.begin, mid});
    }
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        if (node.count) {
            Bounds box = triBounds_[order_[node.first]];
            for (uint32_t k = node.first + 1; k < node.first + node.count; ++k) {
                const Bounds& b = triBounds_[order_[k]];
                box.min = Lo(box.min, b.min), box.max = Hi(box.max, b.max);
            }
            node.box = box;
        } else {
            const Bounds& l = nodes_[node.first].box;
            const Bounds& r = nodes_[node.first + 1].box;
            node.box = {Lo(l.min, r.min), Hi(l.max, r.max)};
        }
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

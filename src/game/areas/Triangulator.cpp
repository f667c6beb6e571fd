#include "game/areas/Triangulator.h"
#include "game/areas/triangulation/StallFinish.h"

#include <algorithm>
#include <limits>

// Both versions must round exactly alike, so no fused multiply-adds.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

float Triangulator::Area(std::span<const rt::Vec2> m_points) {
    const int n = int(m_points.size());
    float A = 0.0f;
    for (int p = n - 1, q = 0; q < n; p = q++) {
        const rt::Vec2 pval = m_points[size_t(p)], qval = m_points[size_t(q)];
        A += pval.x * qval.y - qval.x * pval.y;
    }
    return A * 0.5f;
}

bool Triangulator::Snip(std::span<const rt::Vec2> m_points, int u, int v, int w, int n,
                        std::span<const int> V) {
    const rt::Vec2 A = m_points[size_t(V[size_t(u)])];
    const rt::Vec2 B = m_points[size_t(V[size_t(v)])];
    const rt::Vec2 C = m_points[size_t(V[size_t(w)])];
    if (CornerCross(A, B, C) <= std::numeric_limits<float>::denorm_min()) return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        if (InsideTriangle(A, B, C, m_points[size_t(V[size_t(p)])])) return false;
    }
    return true;
}

std::vector<int> Triangulator::TriangulateLiteral(std::span<const rt::Vec2> points) {
    std::vector<int> indices;
    const int n = int(points.size());
    if (n < 3) return indices;

    std::vector<int> V(static_cast<size_t>(n));
    if (Area(points) > 0) {
        for (int i = 0; i < n; ++i)
            V[size_t(i)] = i;
    } else {
        for (int i = 0; i < n; ++i)
            V[size_t(i)] = n - 1 - i;
    }

    if (!triangulation::Walk(points, V, indices, Snip)) {
        // Two laps without an ear: the outline crosses itself or repeats points, or the float tests cannot
        // see the ears of a sliver that is left.
        std::vector<uint64_t> order;
        if (!triangulation::FinishStalled(points, indices, V, order)) return indices;
    }
    std::reverse(indices.begin(), indices.end());
    return indices;
}

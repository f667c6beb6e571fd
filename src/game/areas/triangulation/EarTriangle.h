#pragma once
// A candidate ear of the fast ear clipping as the reference's float InsideTriangle sees it, with that test
// for one point and for four at a time, and the error bounds the searches for points it may take in rely on.

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <immintrin.h>
#endif
#include <limits>

#include "game/areas/Triangulator.h"
#include "platform/runtime/Math.h"

#ifdef __clang__
#pragma STDC FP_CONTRACT OFF // the reference and the fast version must round alike
#endif

namespace triangulation {

// Eight units of float rounding: more than twice the worst case of InsideTriangle's three roundings.
constexpr double kSlack = 8.0 * 5.9604644775390625e-8;
// Beyond this (or not finite) float products may overflow and the error bounds fail: the reference decides.
constexpr float kLargest = 1e18f;
// Triangles whose smallest angle has a sine below this are not searched by their box.
constexpr double kThinSine = 1e-3;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

// Bit k set when lane k is true (all ones).
inline unsigned LaneMask(Ints in) {
#ifdef __SSE2__
    return unsigned(_mm_movemask_ps(__m128(in)));
#else
    return unsigned(in[0] & 1) | unsigned(in[1] & 2) | unsigned(in[2] & 4) | unsigned(in[3] & 8);
#endif
}

// A candidate ear as InsideTriangle sees it: the side vectors it computes are the same for every point, so
// they are computed once; the per-point work gives the same float results.
struct EarTriangle {
    explicit EarTriangle(rt::Vec2 pa, rt::Vec2 pb, rt::Vec2 pc, int ia, int ib, int ic)
        : A(pa), B(pb), C(pc), ax(pc.x - pb.x), ay(pc.y - pb.y), bx(pa.x - pc.x), by(pa.y - pc.y),
          cx(pb.x - pa.x), cy(pb.y - pa.y), a(ia), b(ib), c(ic) {}
    rt::Vec2 A, B, C;
    float ax, ay, bx, by, cx, cy;
    int a, b, c; // point indices of the corners

    /// Spoiled for four points at once, InsideTriangle's float steps four lanes wide: bit i for xs[i], ys[i],
    /// ids[i].
    unsigned Spoiled4(const float* xs, const float* ys, const uint32_t* ids) const {
        Floats px, py;
        Ints id;
        std::memcpy(&px, xs, sizeof px);
        std::memcpy(&py, ys, sizeof py);
        std::memcpy(&id, ids, sizeof id);
        const Floats aCROSSbp = ax * (py - B.y) - ay * (px - B.x);
        const Floats cCROSSap = cx * (py - A.y) - cy * (px - A.x);
        const Floats bCROSScp = bx * (py - C.y) - by * (px - C.x);
        const Ints in =
            (aCROSSbp >= 0.0f) & (bCROSScp >= 0.0f) & (cCROSSap >= 0.0f) & (id != a) & (id != b) & (id != c);
        return LaneMask(in);
    }
    /// Whether the point with index p at (px, py) spoils this ear (for the rare searches one point at a
    /// time).
    bool Spoiled(uint32_t p, float px, float py) const {
        return int(p) != a && int(p) != b && int(p) != c && Triangulator::InsideTriangle(A, B, C, {px, py});
    }
};

} // namespace triangulation

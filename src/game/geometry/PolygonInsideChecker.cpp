#include "game/geometry/PolygonInsideChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// GetAngle's float cross and dot products of BA and BC, shared so both sums see the same values.
struct CrossDot {
    float cross, dot;
};
inline CrossDot Products(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
    return {(Ax - Bx) * (Cy - By) - (Ay - By) * (Cx - Bx), (Ax - Bx) * (Cx - Bx) + (Ay - By) * (Cy - By)};
}

#ifndef __EMSCRIPTEN__
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTanEighthPi = 0.414213562f;
// Bound on |Atan2(c, d) − atan2(c, d)|. The series below stops before |y|^17 / 17 < 1.9e-8 for
// |y| ≤ 0.4143 (an alternating series with falling terms errs by less than its first term left out). In
// float: y is within 3 roundings of its value (7.5e-8 after atan's slope of at most 1), the eight Horner
// steps within 16 roundings of a sum below 0.44 (4.2e-7), the coefficients, π/4, π/2 and π as floats and
// the three additions of the folds within 3.5e-7 together: about 1e-6, taken four times over.
constexpr double kAtanError = 4e-6;
// Bound on a literal term's own error: atan2's double result rounded to a float below 4 in magnitude.
constexpr double kTermRounding = 1.2e-7;
constexpr double kUnit = 5.9604644775390625e-8; // float rounding, 2^-24
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// Four floats at a time (one SSE register), and their bits.
using Floats = float __attribute__((vector_size(16)));
using Bits = int32_t __attribute__((vector_size(16)));
constexpr int32_t kSignBit = std::numeric_limits<int32_t>::min();

inline Floats Select(Bits mask, Floats a, Floats b) {
    return Floats((Bits(a) & mask) | (Bits(b) & ~mask));
}

// atan2(c, d) for finite c and d, four at a time, to within kAtanError and with atan2's signs of zero and
// of ±π: the argument is folded into [0, 1] by the larger magnitude, then into |y| ≤ tan(π/8) by
// atan x = π/4 + atan((x−1)/(x+1)). Without branches: their outcomes would be guessed wrong half the time.
inline Floats Atan2(Floats c, Floats d) {
    const Floats ac = Floats(Bits(c) & ~kSignBit), ad = Floats(Bits(d) & ~kSignBit);
    const Bits steep = ac > ad;
    const Floats hi = Select(steep, ac, ad), lo = Select(steep, ad, ac);
    const Bits folded = lo > kTanEighthPi * hi;
    const Floats num = Select(folded, lo - hi, lo), den = Select(folded, lo + hi, hi);
    const Floats one = Floats{} + 1.0f;
    const Floats y = num / Select(den > 0, den, one), z = y * y; // 0 / 0 is 0 here
    Floats s = Floats{} - 1.0f / 15;
    s = s * z + 1.0f / 13;
    s = s * z - 1.0f / 11;
    s = s * z + 1.0f / 9;
    s = s * z - 1.0f / 7;
    s = s * z + 1.0f / 5;
    s = s * z - 1.0f / 3;
    s = s * z + 1.0f;
    Floats r = y * s + Floats(Bits(Floats{} + kPi / 4) & folded);
    r = Select(steep, kPi / 2 - r, r);
    r = Select(Bits(d) < 0, kPi - r, r);           // the sign bit: −0 counts
    return Floats(Bits(r) | (Bits(c) & kSignBit)); // r ≥ 0
}

#endif

} // namespace

float PolygonInsideChecker::GetAngle(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
    const CrossDot p = Products(Ax, Ay, Bx, By, Cx, Cy);
    return float(std::atan2(double(p.cross), double(p.dot)));
}

bool PolygonInsideChecker::PointInPolygonLiteral(std::span<const rt::Vec2> Points, float X, float Y) {
    const size_t n = Points.size();
    if (n == 0) return false;
    float sum = GetAngle(Points[n - 1].x, Points[n - 1].y, X, Y, Points[0].x, Points[0].y);
    for (size_t i = 0; i + 1 < n; ++i)
        sum += GetAngle(Points[i].x, Points[i].y, X, Y, Points[i + 1].x, Points[i + 1].y);
    // About ±2π inside, about 0 outside.
    return std::fabs(sum) > 1.0f;
}

bool PolygonInsideChecker::PointInPolygon(std::span<const rt::Vec2> Points, float X, float Y) {
#ifdef __EMSCRIPTEN__
    // The web build keeps to the literal sum, for the room the quick one's code would take in its size
    // budget.
    return PointInPolygonLiteral(Points, X, Y);
#else
    const size_t n = Points.size();
    if (n == 0) return false;
    // The literal's terms in its order, each to within eta, added up in double. How far the literal's float
    // sum can be from this one follows from the sizes of its partial sums: within a block of eight terms
    // each is at most the block's first partial sum plus the block's absolute terms. Products that are not
    // finite leave the decision to the literal sum.
    constexpr size_t kBlock = 8;
    alignas(16) float cross[kBlock], dot[kBlock], terms[kBlock];
    double sum = 0, partials = 0;
    bool finite = true;
    auto put = [&](size_t j, rt::Vec2 a, rt::Vec2 c) {
        const CrossDot p = Products(a.x, a.y, X, Y, c.x, c.y);
        finite &= int(std::fabs(p.cross) <= kLargestFloat) & int(std::fabs(p.dot) <= kLargestFloat);
        cross[j] = p.cross, dot[j] = p.dot;
    };
    Bits finiteLanes = Bits{} - 1;
    for (size_t first = 0; first < n; first += kBlock) {
        const size_t count = std::min(kBlock, n - first);
        if (first > 0 && count == kBlock) {
            // Products' float steps four lanes wide.
            const rt::Vec2* from = Points.data() + first - 1;
            for (size_t j = 0; j < kBlock; j += 4) {
                Floats bx, by, cx, cy;
                for (size_t l = 0; l < 4; ++l) {
                    bx[l] = from[j + l].x, by[l] = from[j + l].y;
                    cx[l] = from[j + l + 1].x, cy[l] = from[j + l + 1].y;
                }
                bx -= X, by -= Y, cx -= X, cy -= Y;
                const Floats c = bx * cy - by * cx, d = bx * cx + by * cy;
                finiteLanes &= (Floats(Bits(c) & ~kSignBit) <= kLargestFloat) &
                               (Floats(Bits(d) & ~kSignBit) <= kLargestFloat);
                std::memcpy(&cross[j], &c, sizeof c);
                std::memcpy(&dot[j], &d, sizeof d);
            }
        } else {
            // Term 0 is the closing edge, then term k is edge k − 1 to k; past the end, nothing.
            for (size_t j = 0; j < kBlock; ++j) {
                const size_t k = first + j;
                if (k == 0)
                    put(j, Points[n - 1], Points[0]);
                else if (k < n)
                    put(j, Points[k - 1], Points[k]);
                else
                    cross[j] = dot[j] = 0;
            }
        }
        for (size_t j = 0; j < kBlock; j += 4) {
            Floats c, d;
            std::memcpy(&c, &cross[j], sizeof c);
            std::memcpy(&d, &dot[j], sizeof d);
            const Floats t = Atan2(c, d);
            std::memcpy(&terms[j], &t, sizeof t);
        }
        // In two chains: the double sums' error stays far below what the bound allows in any order.
        double blockSum[2] = {}, blockAbs[2] = {};
        for (size_t j = 0; j < kBlock; j += 2)
            for (size_t h = 0; h < 2; ++h)
                blockSum[h] += double(terms[j + h]), blockAbs[h] += std::fabs(double(terms[j + h]));
        partials += double(count) * (std::fabs(sum) + (blockAbs[0] + blockAbs[1]));
        sum += blockSum[0] + blockSum[1];
    }
    for (int l = 0; l < 4; ++l)
        finite &= finiteLanes[l] != 0;
    if (!finite) return PointInPolygonLiteral(Points, X, Y);
    const double count = double(n);
    if (count * kUnit < 0.01) {
        const double eta = kAtanError + kTermRounding;
        // Each float addition errs by at most kUnit of its result; a result is within the running error
        // and count·eta of this partial sum. The double sums' own error is far below the 1e-12 allowed.
        const double adding = (1 + 2 * count * kUnit) * kUnit * (partials + eta * count * count);
        const double bound = adding + count * eta + 1e-12 * (partials + 1);
        if (std::fabs(sum) - bound > 1.0) return true;
        if (std::fabs(sum) + bound < 1.0) return false;
    }
    return PointInPolygonLiteral(Points, X, Y);
#endif
}

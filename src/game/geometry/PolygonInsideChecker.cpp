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

constexpr double kPi = 3.14159265358979323846;
constexpr double kTanEighthPi = 0.41421356237309503;
// Bound on |Atan2(c, d) − atan2(c, d)|: the series below stops before |y|^17 / 17 < 1.9e-8 for
// |y| ≤ tan(π/8) (an alternating series with falling terms errs by less than its first term left out),
// and double rounding adds far less.
constexpr double kAtanError = 1e-7;
// Bound on a literal term's own error: atan2's double result rounded to a float below 4 in magnitude.
constexpr double kTermRounding = 1.2e-7;
constexpr double kUnit = 5.9604644775390625e-8; // float rounding, 2^-24
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two doubles at a time (one SSE register), and their bits.
using Doubles = double __attribute__((vector_size(16)));
using Bits = int64_t __attribute__((vector_size(16)));
constexpr int64_t kSignBit = std::numeric_limits<int64_t>::min();

inline Doubles Select(Bits mask, Doubles a, Doubles b) {
    return Doubles((Bits(a) & mask) | (Bits(b) & ~mask));
}

// atan2(c, d) for finite c and d, two at a time, to within kAtanError and with atan2's signs of zero and
// of ±π: the argument is folded into [0, 1] by the larger magnitude, then into |y| ≤ tan(π/8) by
// atan x = π/4 + atan((x−1)/(x+1)). Without branches: their outcomes would be guessed wrong half the time.
inline Doubles Atan2(Doubles c, Doubles d) {
    const Doubles ac = Doubles(Bits(c) & ~kSignBit), ad = Doubles(Bits(d) & ~kSignBit);
    const Bits steep = ac > ad;
    const Doubles hi = Select(steep, ac, ad), lo = Select(steep, ad, ac);
    const Bits folded = lo > kTanEighthPi * hi;
    const Doubles num = Select(folded, lo - hi, lo), den = Select(folded, lo + hi, hi);
    const Doubles one = Doubles{} + 1.0;
    const Doubles y = num / Select(den > 0, den, one), z = y * y; // 0 / 0 is 0 here
    Doubles s = Doubles{} - 1.0 / 15;
    s = s * z + 1.0 / 13;
    s = s * z - 1.0 / 11;
    s = s * z + 1.0 / 9;
    s = s * z - 1.0 / 7;
    s = s * z + 1.0 / 5;
    s = s * z - 1.0 / 3;
    s = s * z + 1.0;
    Doubles r = y * s + Doubles(Bits(Doubles{} + kPi / 4) & folded);
    r = Select(steep, kPi / 2 - r, r);
    // d's sign bit (−0 counts) on ±1, compared as a double: SSE2 has no 64-bit integer comparison.
    const Doubles dSign = Doubles((Bits(d) & kSignBit) | Bits(one));
    r = Select(dSign < 0, kPi - r, r);
    return Doubles(Bits(r) | (Bits(c) & kSignBit)); // r ≥ 0
}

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
    const size_t n = Points.size();
    if (n == 0) return false;
    // The literal's terms in its order, each to within eta, summed in double; with the partial sums' sizes
    // that bounds how far the literal's float sum can be from this one. Terms go through a small buffer,
    // worked out two at a time. Products that are not finite give a NaN term, which leaves the decision
    // to the literal sum.
    constexpr size_t kChunk = 64;
    alignas(16) double cross[kChunk], dot[kChunk], terms[kChunk];
    double sum = 0, partials = 0;
    for (size_t first = 0; first < n; first += kChunk) {
        const size_t count = std::min(kChunk, n - first);
        for (size_t j = 0; j < count; ++j) {
            // Term 0 is the closing edge, then edge k − 1 to k.
            const size_t k = first + j;
            const rt::Vec2 a = Points[k == 0 ? n - 1 : k - 1], c = Points[k == 0 ? 0 : k];
            const CrossDot p = Products(a.x, a.y, X, Y, c.x, c.y);
            const bool finite = std::fabs(p.cross) <= kLargestFloat && std::fabs(p.dot) <= kLargestFloat;
            cross[j] = finite ? p.cross : kNaN, dot[j] = p.dot;
        }
        for (size_t j = count; j % 2 != 0; ++j)
            cross[j] = dot[j] = 0;
        for (size_t j = 0; j < count; j += 2) {
            Doubles c, d;
            std::memcpy(&c, &cross[j], sizeof c);
            std::memcpy(&d, &dot[j], sizeof d);
            const Doubles t = Atan2(c, d);
            std::memcpy(&terms[j], &t, sizeof t);
        }
        for (size_t j = 0; j < count; ++j) {
            sum += terms[j];
            partials += std::fabs(sum);
        }
    }
    const double count = double(n);
    if (count * kUnit < 0.01) {
        const double eta = kAtanError + kTermRounding;
        // Each float addition errs by at most kUnit of its result; a result is within the running error
        // and count·eta of this partial sum. The double sum's own error is far below the 1e-12 allowed.
        const double adding = (1 + 2 * count * kUnit) * kUnit * (partials + eta * count * count);
        const double bound = adding + count * eta + 1e-12 * (partials + 1);
        if (std::fabs(sum) - bound > 1.0) return true;
        if (std::fabs(sum) + bound < 1.0) return false;
    }
    return PointInPolygonLiteral(Points, X, Y);
}

/*
 * Counts each time in a bucket chosen from its leading bits, and answers a quantile by summing
 * buckets from the smallest up until the wanted rank is reached.
 */
#include "platform/app/FrameTimeHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rt {

// The top bit gives the octave and the next five bits the bucket within it: 100 ns has octave 6
// and sub (100 >> 1) & 31 = 18, so bucket 82, whose middle is 101 ns. Longer times than the table
// covers share the last bucket.
int FrameTimeHistogram::Bucket(uint64_t ns) {
    if (ns < uint64_t(kExact)) return int(ns);
    int octave = std::bit_width(ns) - 1; // 6 and up
    int sub = int((ns >> (octave - 5)) & (kPerOctave - 1));
    return std::min(kExact + (octave - 6) * kPerOctave + sub, kBuckets - 1);
}

double FrameTimeHistogram::Middle(int b) {
    if (b < kExact) return double(b) + 0.5;
    int octave = (b - kExact) / kPerOctave + 6;
    int sub = (b - kExact) % kPerOctave;
    double width = std::ldexp(1.0, octave - 5);
    return std::ldexp(1.0, octave) + (double(sub) + 0.5) * width;
}

void FrameTimeHistogram::Add(double ms) {
    // Written as a negation so that NaN also becomes 0.
    if (!(ms >= 0)) ms = 0;
    double ns = ms * 1e6;
    // Capped first, because converting a double beyond the integer's range is undefined.
    ++buckets_[size_t(Bucket(ns < 1e18 ? uint64_t(ns) : uint64_t(1e18)))];
    ++count_;
    max_ = std::max(max_, ms);
}

double FrameTimeHistogram::Quantile(double q) const {
    if (count_ == 0) return 0;
    // The frame of rank ceil(q·n) (at least the first), as the sorted list's element would be.
    uint64_t rank = uint64_t(std::ceil(std::clamp(q, 0.0, 1.0) * double(count_)));
    rank = std::clamp<uint64_t>(rank, 1, count_);
    uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[size_t(b)];
        if (seen >= rank) return std::min(Middle(b) * 1e-6, max_);
    }
    return max_;
}

} // namespace rt

#pragma once
// Frame times of a run of any length in fixed memory: a histogram with buckets about 3 % wide, from which the
// report reads the median and the 99th percentile; the largest time is kept exactly.

#include <array>
#include <cstdint>

namespace rt {

class FrameTimeHistogram {
public:
    void Add(double ms);
    uint64_t count() const { return count_; }
    double max() const { return max_; }
    /// The time below which the fraction `q` (0–1) of the frames lie, to within the bucket's width (the
    /// middle of the bucket that holds it, at most the largest time); 0 with no frames.
    double Quantile(double q) const;

private:
    // Nanoseconds: below 64 one bucket each, then 32 buckets per power of two, up to about 1,100 s.
    static constexpr int kExact = 64;
    static constexpr int kPerOctave = 32;
    static constexpr int kOctaves = 35;
    static constexpr int kBuckets = kExact + kPerOctave * kOctaves;
    static int Bucket(uint64_t ns);
    /// The middle of bucket `b`, in nanoseconds.
    static double Middle(int b);

    std::array<uint32_t, kBuckets> buckets_{};
    uint64_t count_ = 0;
    double max_ = 0;
};

} // namespace rt

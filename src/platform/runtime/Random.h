#pragma once
// The seeded global random source: one 64-bit generator per engine.

#include <cstdint>

namespace rt {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    /// Integer in [min, max); returns min when max ≤ min.
    int Range(int min, int max);
    /// Float in [min, max].
    float Range(float min, float max);
    /// Float in [0, 1].
    float Value();

private:
    uint64_t s_[4];
};

/// Draws from the current engine's random source.
namespace Random {
int Range(int min, int max);
float Range(float min, float max);
float Value();
} // namespace Random

} // namespace rt

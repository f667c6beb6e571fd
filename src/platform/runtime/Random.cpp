/*
 * Expands a 64-bit seed into four state words and scales the generator's draws to integer and
 * float ranges; the free functions share the current engine's state.
 */
#include "platform/runtime/Random.h"

#include "platform/runtime/Engine.h"

namespace rt {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

// SplitMix advances seed on every call and is one-to-one, so at most one word is zero; an all-zero
// state would yield nothing but zeros.
void RandomSource::Seed(uint64_t seed) {
    for (auto& s : s_)
        s = SplitMix(seed);
}

uint64_t RandomSource::Next() {
    // xoshiro256**
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0], s_[3] ^= s_[1], s_[1] ^= s_[2], s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // 64 bits hold even the full int span; Range(3, 7) has span 4, and a remainder of 2 gives 5.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(Next() % span));
}

float RandomSource::Range(float min, float max) {
    return min + (max - min) * Value();
}

// The top 53 bits fit a double exactly, and dividing by their largest value makes 1 reachable.
float RandomSource::Value() {
    return float(double(Next() >> 11) / double((1ull << 53) - 1));
}

namespace Random {
int Range(int min, int max) {
    return Engine::Current().random.Range(min, max);
}
float Range(float min, float max) {
    return Engine::Current().random.Range(min, max);
}
float Value() {
    return Engine::Current().random.Value();
}
} // namespace Random

} // namespace rt

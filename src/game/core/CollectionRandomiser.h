#pragma once
// Seeded in-place shuffle.

#include <utility>
#include <vector>

#include "platform/runtime/Random.h"

namespace Orvo::Utility {

class CollectionRandomiser {
public:
    /// Shuffles in place (equal seeds give equal orders) and returns the same array.
    template <class T> static std::vector<T>& ShuffleArray(std::vector<T>& array, int seed) {
        rt::RandomSource rng(static_cast<uint64_t>(static_cast<int64_t>(seed)));
        const int n = int(array.size());
        for (int i = 0; i < n - 1; ++i) {
            int j = rng.Range(i, n);
            std::swap(array[size_t(i)], array[size_t(j)]);
        }
        return array;
    }
};

} // namespace Orvo::Utility

/*
 * Rebuilds samples from four-bit codes with two running values, the last sample and an index into
 * a table of step sizes. Each code adds or subtracts a part or a multiple of the current step,
 * then moves the index. Low codes shrink the next step and high ones grow it, so the step follows
 * the loudness.
 */
#include "platform/audio/ImaAdpcm.h"

#include <algorithm>
#include <array>

namespace rt {

namespace {

constexpr std::array<int, 89> kSteps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> kIndexMoves = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

} // namespace

bool DecodeImaAdpcmBlock(std::span<const uint8_t> block, std::vector<float>& out) {
    // Checked before anything is appended, so a refused block leaves `out` as it was.
    if (block.size() < 4 || block[2] >= kSteps.size()) return false;
    int sample = int16_t(uint16_t(block[0] | block[1] << 8));
    int index = block[2];
    out.push_back(float(sample) / 32768.0f);
    for (size_t i = 4; i < block.size(); ++i) {
        for (int nibble : {block[i] & 0x0f, block[i] >> 4}) {
            const int step = kSteps[size_t(index)];
            // With step 16, code 5 gives 2 + 16 + 4 = 22 and then moves the index from 8 to 12;
            // code 13 subtracts the same 22.
            int diff = step >> 3;
            if (nibble & 4) diff += step;
            if (nibble & 2) diff += step >> 1;
            if (nibble & 1) diff += step >> 2;
            sample = std::clamp(nibble & 8 ? sample - diff : sample + diff, -32768, 32767);
            index = std::clamp(index + kIndexMoves[size_t(nibble)], 0, int(kSteps.size()) - 1);
            out.push_back(float(sample) / 32768.0f);
        }
    }
    return true;
}

} // namespace rt

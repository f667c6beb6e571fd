#pragma once
// IMA ADPCM (WAV format 0x11), mono: four bits a sample, a quarter of 16-bit PCM. The web build packs its
// sounds this way (web/pack_content.py writes them).

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

/// Decodes one mono block (a 4-byte header with the first sample and the step index, then two samples a
/// byte, low nibble first), appending its samples in −1..1 to `out`. A block may be cut short (the last one
/// of a file). Returns false when the block is shorter than its header or its step index is out of range.
bool DecodeImaAdpcmBlock(std::span<const uint8_t> block, std::vector<float>& out);

} // namespace rt

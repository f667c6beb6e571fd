/*
 * Turns WAV bytes into mono float samples and streams float samples out as 16-bit WAV. Reading
 * walks the chunks in order: the format chunk sets how the data chunk is decoded, so it has to
 * come first, and the first data chunk ends the walk. Writing goes Open, Write as often as needed,
 * then Close: Open puts down a header for zero samples, and Close goes back over it once the count
 * is known. Write errors are collected on the way and reported by Close.
 */
#include "platform/audio/WavFile.h"

#include "platform/audio/ImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace rt {

namespace {

constexpr int kImaAdpcm = 0x11;

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

constexpr size_t kHeaderBytes = 44;

void Header(uint8_t (&h)[kHeaderBytes], int sampleRate, uint64_t samples) {
    // The size at offset 4 is 36 more than this one, so the cap keeps that sum within 32 bits. For
    // 48000 samples the two are 96000 and 96036.
    uint32_t dataBytes = uint32_t(std::min<uint64_t>(samples * 2, 0xFFFFFFFFu - 36));
    std::copy_n("RIFF", 4, h);
    PutU32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1); // PCM
    PutU16(h + 22, 1); // mono
    PutU32(h + 24, uint32_t(sampleRate));
    PutU32(h + 28, uint32_t(sampleRate) * 2);
    PutU16(h + 32, 2);
    PutU16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    PutU32(h + 40, dataBytes);
}

} // namespace

bool DecodeWav(std::span<const uint8_t> bytes, SoundClip& out, std::string& error) {
    if (bytes.size() < 12 || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") ||
        !std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    size_t blockAlign = 0; // IMA ADPCM's bytes a block; 0 for PCM
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = U32(chunk + 4);
        size_t body = at + 8;
        // The loop condition keeps `body` within the input, so this subtraction cannot wrap,
        // whereas `body + size` could where size_t has 32 bits.
        if (size > bytes.size() - body) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end";
            return false;
        }
        if (std::equal(chunk, chunk + 4, "fmt ")) {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            const int format = U16(f);
            channels = U16(f + 2);
            // A rate above the int range turns negative here and is refused by the lower limit
            // below.
            rate = int(U32(f + 4));
            bits = U16(f + 14);
            if (format == kImaAdpcm) {
                blockAlign = U16(f + 12);
                if (channels != 1 || bits != 4 || blockAlign < 4 || rate < 8000 || rate > 192000) {
                    error =
                        "only mono 4-bit IMA ADPCM at 8-192 kHz in blocks of at least 4 bytes is supported";
                    return false;
                }
                haveFormat = true;
                at = body + size + (size & 1);
                continue;
            }
            if (format != 1) {
                error = "only PCM or IMA ADPCM samples are supported (format " + std::to_string(format) + ")";
                return false;
            }
            if (channels < 1 || channels > 2 || bits != 16 || rate < 8000 || rate > 192000) {
                error = "only 16-bit mono or stereo at 8-192 kHz is supported (" + std::to_string(channels) +
                        " channels, " + std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz)";
                return false;
            }
            haveFormat = true;
        } else if (std::equal(chunk, chunk + 4, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return false;
            }
            const uint8_t* d = bytes.data() + body;
            out.sampleRate = rate;
            if (blockAlign > 0) {
                out.samples.clear();
                // Blocks start `blockAlign` bytes apart and the last takes what is left: 600 bytes
                // in blocks of 256 decode as 256, 256 and 88.
                for (size_t b = 0; b < size; b += blockAlign) {
                    if (!DecodeImaAdpcmBlock({d + b, std::min<size_t>(blockAlign, size - b)}, out.samples)) {
                        error = "IMA ADPCM block at byte " + std::to_string(b) + " of the data is damaged";
                        return false;
                    }
                }
                return true;
            }
            // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames.
            size_t frames = size / (2u * unsigned(channels));
            out.samples.resize(frames);
            // Channels are averaged rather than summed, so a full-scale stereo sound stays in
            // −1..1.
            for (size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += float(int16_t(U16(d + (i * unsigned(channels) + unsigned(c)) * 2))) / 32768.0f;
                out.samples[i] = sum / float(channels);
            }
            return true;
        }
        // With a size of 5 the next chunk starts 8 + 5 + 1 = 14 bytes after this one.
        at = body + size + (size & 1); // chunks are padded to an even size
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool ReadWav(const std::string& path, SoundClip& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // One read of the whole file (byte by byte through a stream buffer is slow in the web build).
    in.seekg(0, std::ios::end);
    // tellg gives −1 when the stream cannot tell its position; that becomes an empty buffer and
    // then an error below.
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(length > 0 ? size_t(length) : 0);
    if (length < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = path + ": cannot be read";
        return false;
    }
    if (!DecodeWav(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Completes a file that is still open, but has no way to report a failure; call Close to learn of
// one.
WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
    path_ = path;
    sampleRate_ = sampleRate;
    samples_ = 0;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = path + ": cannot be written";
        return false;
    }
    uint8_t h[kHeaderBytes];
    Header(h, sampleRate_, 0);
    // A failed header write still returns true from Open; it is remembered in `failed_` and makes
    // Close return false.
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    return true;
}

void WavWriter::Write(std::span<const float> samples) {
    if (!file_) return;
    int16_t block[512];
    while (!samples.empty()) {
        size_t n = std::min(samples.size(), std::size(block));
        // Both ends scale by 32767, so 1 becomes 32767 and −1 becomes −32767; rounding takes 0.5
        // to 16384.
        for (size_t i = 0; i < n; ++i)
            block[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        if (std::fwrite(block, 2, n, file_) != n) failed_ = true;
        samples_ += n;
        samples = samples.subspan(n);
    }
}

// Returns true when no file is open, so a second call, or the destructor after a Close, changes
// nothing and a failure is reported once.
bool WavWriter::Close(std::string& error) {
    if (!file_) return true;
    uint8_t h[kHeaderBytes];
    Header(h, sampleRate_, samples_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // fclose writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        error = path_ + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace rt

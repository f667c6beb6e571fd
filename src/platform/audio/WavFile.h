#pragma once
// RIFF WAVE files: reading sounds of 16-bit PCM (mono or stereo, mixed down to mono) or mono IMA ADPCM, and
// writing the mix as 16-bit PCM.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/audio/SoundClip.h"

namespace rt {

/// Decodes a WAV file held in `bytes`; on a malformed or unsupported file returns false with what is wrong
/// in `error` (without the file name).
bool DecodeWav(std::span<const uint8_t> bytes, SoundClip& out, std::string& error);
/// Reads and decodes the file; `error` then starts with the path.
bool ReadWav(const std::string& path, SoundClip& out, std::string& error);

/// Writes mono 16-bit samples to a WAV file as they come; the sizes in the header are filled in by Close.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    /// Creates the file (with a header of an empty sound); false with a reason when it cannot.
    bool Open(const std::string& path, int sampleRate, std::string& error);
    /// Appends samples in −1..1 (clamped).
    void Write(std::span<const float> samples);
    /// Completes the header and closes the file; false when anything failed to be written.
    bool Close(std::string& error);
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int sampleRate_ = 48000;
    uint64_t samples_ = 0;
    bool failed_ = false;
};

} // namespace rt

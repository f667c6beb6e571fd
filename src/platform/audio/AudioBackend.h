#pragma once
// Where the mix goes: a sound device, a WAV file, or nowhere.

#include <memory>
#include <string>

namespace rt {

class Mixer;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// For the log line at start ("OpenAL", "WAV file", "none").
    virtual const char* Name() const = 0;
    /// Whether sounds started now would be heard (a browser's audio stays locked until the first tap).
    virtual bool Ready() const = 0;
    /// Called once a frame, `seconds` after the previous call: takes as much of the mix as it needs.
    virtual void Pump(Mixer& mixer, double seconds) = 0;
    /// Ends the output (a file is completed); false with a reason when that failed.
    virtual bool Finish(std::string&) { return true; }
};

/// Hears nothing: headless runs, and whenever no device opens.
std::unique_ptr<AudioBackend> MakeNullAudioBackend();
/// Renders exactly `seconds` × 48000 samples of the mix a frame into a mono 16-bit WAV file at `path`.
/// Null with a reason when the file cannot be created.
std::unique_ptr<AudioBackend> MakeWavAudioBackend(const std::string& path, std::string& error);

} // namespace rt

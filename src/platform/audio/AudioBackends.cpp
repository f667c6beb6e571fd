// The back ends that need no device: none at all, and a WAV file.

#include <cmath>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"

namespace rt {

namespace {

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "none"; }
    bool Ready() const override { return false; }
    void Pump(Mixer&, double) override {}
};

class WavAudioBackend final : public AudioBackend {
public:
    bool Open(const std::string& path, std::string& error) { return writer_.Open(path, 48000, error); }
    const char* Name() const override { return "WAV file"; }
    bool Ready() const override { return true; }
    void Pump(Mixer& mixer, double seconds) override {
        // Whole samples, with the fractions carried over, so the file's clock stays on the game's.
        due_ += seconds * mixer.sampleRate();
        size_t n = size_t(std::floor(due_));
        due_ -= double(n);
        block_.resize(n);
        mixer.Render(block_);
        writer_.Write(block_);
    }
    bool Finish(std::string& error) override { return writer_.Close(error); }

private:
    WavWriter writer_;
    double due_ = 0;
    std::vector<float> block_;
};

} // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

std::unique_ptr<AudioBackend> MakeWavAudioBackend(const std::string& path, std::string& error) {
    auto backend = std::make_unique<WavAudioBackend>();
    if (!backend->Open(path, error)) return nullptr;
    return backend;
}

} // namespace rt

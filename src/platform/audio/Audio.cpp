/*
 * Loads WAV files into named, shared clips and starts them on the mixer, whose output the back end
 * draws through Pump. A back end is present at all times, a silent one by default, so calls need
 * no null check.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/audio/WavFile.h"

namespace rt {

Audio::Audio(Engine&) : mixer_(48000, 8), backend_(MakeNullAudioBackend()) {}

Audio::~Audio() = default;

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : MakeNullAudioBackend();
}

bool Audio::LoadClips(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".wav") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the first damaged file reported the same
    // everywhere. Clips added before it stay loaded.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        SoundClip clip;
        if (!ReadWav(file.string(), clip, error)) return false;
        AddClip(file.stem().string(), std::move(clip));
    }
    return true;
}

void Audio::AddClip(const std::string& name, SoundClip clip) {
    clips_[name] = std::make_shared<const SoundClip>(std::move(clip));
}

void Audio::Play(const std::string& name, float volume, float pitch) {
    if (mixer_.muted() || !backend_->Ready()) return;
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    mixer_.Play(it->second, volume, pitch);
    ++plays_;
}

bool Audio::Finish(std::string& error) {
    bool ok = backend_->Finish(error);
    // The silent back end takes over, so later Play calls return early and Pump does nothing.
    backend_ = MakeNullAudioBackend();
    return ok;
}

} // namespace rt

#pragma once
// The engine's sound: named clips loaded from content, one mixer, and the back end that hears it.
// `engine.Get<Audio>()`; it outlives every scene load. Until the app gives it a back end it hears nothing.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundClip.h"
#include "platform/runtime/Engine.h"

namespace rt {

class Audio : public Subsystem {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    /// Replaces the back end (null: none).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    const char* BackendName() const { return backend_->Name(); }

    /// Loads every `NAME.wav` in `folder` as clip NAME. A missing folder is no error (the game is silent); a
    /// damaged file is, with its path in `error`.
    bool LoadClips(const std::string& folder, std::string& error);
    void AddClip(const std::string& name, SoundClip clip);
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

    /// Plays clip `name` once; nothing for an unknown name, while muted or while the back end cannot be
    /// heard.
    void Play(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
    /// Sounds started since the engine began (muted or unheard ones not counted).
    int PlayCount() const { return plays_; }

    void SetMuted(bool muted) { mixer_.SetMuted(muted); }
    bool IsMuted() const { return mixer_.muted(); }
    void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

    /// Hands the back end its share of the mix; once a frame, `seconds` after the last.
    void Pump(double seconds) { backend_->Pump(mixer_, seconds); }
    /// Ends the output (completes a WAV file).
    bool Finish(std::string& error);

    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, SoundClipPtr> clips_;
    int plays_ = 0;
};

} // namespace rt

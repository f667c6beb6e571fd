#include "platform/audio/al/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/Mixer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rt {

namespace {

#ifdef __EMSCRIPTEN__
// The browser's frames are less regular than a desktop's: a longer queue rides over a late one.
constexpr int kBufferFrames = 1024;
#else
constexpr int kBufferFrames = 512; // 10.7 ms at 48 kHz; four of them queued
#endif
constexpr int kBuffers = 4;
constexpr int kRate = 48000;

/// Opens the default device. On the desktop the sound libraries under OpenAL print their own complaints on
/// stderr when there is no device (no sound card, no server: CI, Xvfb); the player gets our one line instead.
ALCdevice* OpenDefaultDevice() {
#ifdef __EMSCRIPTEN__
    return alcOpenDevice(nullptr);
#else
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    if (saved >= 0 && devnull >= 0) dup2(devnull, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0 && devnull >= 0) dup2(saved, STDERR_FILENO);
    if (devnull >= 0) close(devnull);
    if (saved >= 0) close(saved);
    return device;
#endif
}

class OpenAlBackend final : public AudioBackend {
public:
    ~OpenAlBackend() override {
        if (context_) {
            alSourceStop(source_);
            alDeleteSources(1, &source_);
            alDeleteBuffers(kBuffers, buffers_.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Open(std::string& why) {
        device_ = OpenDefaultDevice();
        if (!device_) {
            why = "no sound device";
            return false;
        }
        const ALCint attributes[] = {ALC_FREQUENCY, kRate, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            why = "the sound device gave no context";
            return false;
        }
        alGetError();
        alGenSources(1, &source_);
        alGenBuffers(kBuffers, buffers_.data());
        if (alGetError() != AL_NO_ERROR) {
            why = "the sound device gave no source";
            return false;
        }
        // One flat stream: no position, no distance fading.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        freeBuffers_.assign(buffers_.begin(), buffers_.end());
        mix_.resize(kBufferFrames);
        pcm_.resize(kBufferFrames);
#ifdef __EMSCRIPTEN__
        // Browsers start audio suspended until a gesture. Chromium counts a finger's lift, a click or a key
        // as one (not a touch's start, which is all Emscripten's own unlock listens to), so resume on those.
        // The page's checks read the state through Module.audioState(). (The list is in parentheses: the
        // macro would split its code at a bare comma.)
        // clang-format off
        EM_ASM({
            var resume = function() {
                if (AL.currentCtx && AL.currentCtx.audioCtx.state !== 'running') AL.currentCtx.audioCtx.resume();
            };
            (['pointerup', 'touchend', 'mouseup', 'click', 'keydown']).forEach(function(name) {
                document.addEventListener(name, resume, true);
            });
            Module['audioState'] = function() { return AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'; };
        });
        // clang-format on
#endif
        return true;
    }

    const char* Name() const override {
        return "OpenAL";
    }

    bool Ready() const override {
#ifdef __EMSCRIPTEN__
        // clang-format off
        return EM_ASM_INT({ return AL.currentCtx && AL.currentCtx.audioCtx.state === 'running' ? 1 : 0; }) != 0;
        // clang-format on
#else
        return true;
#endif
    }

    void Pump(Mixer& mixer, double) override {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            freeBuffers_.push_back(b);
        }
        // The device pulls at its own pace: refill what it has played, so the mix runs on its clock.
        for (ALuint b : freeBuffers_) {
            mixer.Render(mix_);
            for (size_t i = 0; i < mix_.size(); ++i)
                pcm_[i] = ALshort(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(b, AL_FORMAT_MONO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(ALshort)), kRate);
            alSourceQueueBuffers(source_, 1, &b);
        }
        freeBuffers_.clear();
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Starting, or after running dry (a long frame): play on.
        if (state != AL_PLAYING) alSourcePlay(source_);
    }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::vector<ALuint> freeBuffers_;
    std::vector<float> mix_;
    std::vector<ALshort> pcm_;
};

} // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string& why) {
    auto backend = std::make_unique<OpenAlBackend>();
    if (!backend->Open(why)) return nullptr;
    return backend;
}

} // namespace rt

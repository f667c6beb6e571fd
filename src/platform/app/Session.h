#pragma once
// One run of the game, whatever shows it: the engine with its services and content, the input script or live
// input, the record of state changes and frame costs, and the report at exit. The headless runner, the
// desktop window and the web page all drive a Session one frame at a time.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/FrameTimeHistogram.h"
#include "platform/app/InputScript.h"
#include "platform/app/Recording.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Joystick.h"

namespace rt {

class Session {
public:
    explicit Session(AppOptions options);
    ~Session();

    /// Sets up services and content and builds the first scene. On a bad input file or content, returns false
    /// with one line in `error`.
    bool Start(std::string& error);
    /// Makes Start leave the sound device closed until OpenAudioDevice: the web page opens it after the
    /// level's first frames (a browser's audio context is slow to make, and plays nothing before a tap).
    void OpenAudioDeviceLater() { deviceLater_ = true; }
    /// Opens the sound device (no device: the game plays on in silence).
    void OpenAudioDevice();
    /// Runs one frame of `dt` seconds (headless and screenshots: exactly 1/60). False once the run should
    /// end; `failed()` then tells whether it ended on a content error.
    bool Step(float dt);
    /// The content error that stopped the run, if any.
    const std::string& failed() const { return failure_; }

    /// Live joystick deflection from the window (mouse, touch, keys, gamepad); recorded with --record.
    void SetLiveStick(Vec2 value);
    /// Presses the UI button whose object is named `name`; false when there is none.
    bool PressButton(const std::string& name);
    void PressStart();
    void Quit() { quit_ = true; }

    Engine& engine() { return *engine_; }
    const AppOptions& options() const { return options_; }
    long long frame() const;
    /// Game state, frame and shares, for the debug overlay.
    std::string StatusLine();
    /// Ends the recording and writes the --report file, if they were asked for; false with a reason.
    bool Finish(std::string& error);

private:
    void ApplyInput();
    void Record(const InputAction& a);
    void RecordStick(Vec2 value, double seconds);
    /// A script time that replays in the frame now running.
    double InFrameTime() const;
    void OnSceneBuilt();
    /// Every button the --input script presses must be one of the content's; false with its line.
    bool CheckScriptButtons(std::string& error);
    /// Opens the --record file and writes its header (the options as they stand at the start).
    bool StartRecording(std::string& error);
    /// Loads the sounds and opens the output: the --audio-out file, else a window's sound device.
    bool StartAudio(std::string& error);
    bool deviceLater_ = false;

    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    FrameHook::Handle inputHook_;
    InputScript script_;
    bool hasScript_ = false;
    std::string scriptError_;               ///< why the --input file cannot be replayed, reported by Start
    std::optional<RecordedOptions> replay_; ///< the header of the --input file when it is a recording
    std::string replayDiffers_;             ///< the options this run sets differently from that recording
    Vec2 stick_{};
    Vec2 recordedStick_{};
    RecordingWriter recording_;
    struct StateChange {
        long long frame;
        std::string state;
    };
    std::vector<StateChange> stateChanges_;
    std::string state_ = "";
    /// Simulation time of the frames that began in the Gameplay state.
    FrameTimeHistogram gameplayMs_;
    /// The same frames' processor time: what the frame cost, without the time the system gave to others.
    FrameTimeHistogram gameplayCpuMs_;
    /// Time of setting up and of the frames until the Start state is first reached.
    double startupMs_ = 0;
    bool startShown_ = false;
    /// The processor time of the slowest of the first, second and third frames run on a newly built scene,
    /// over all scenes built.
    std::array<double, 3> levelStartCpuMs_{};
    size_t framesSinceBuild_ = 0;
    int seenSceneLoads_ = 0;
    long long framesRun_ = 0;
    long long overForFrames_ = 0;
    bool quit_ = false;
    std::string failure_;
    Ref<Joystick> joystick_;
    uint64_t seed_ = 0;
};

} // namespace rt

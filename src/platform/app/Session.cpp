/*
 * Sets up an engine from the run's options, feeds it input, times its frames and writes the
 * results. Start must succeed before Step is called, and Finish comes last. Inside a frame the
 * input hook calls ApplyInput, which turns script actions, the live stick or the bot's steering
 * into game input. State changes come back through the callback given to the bridge in
 * OnSceneBuilt, and `state_` then decides how Step classifies the next frame. Script, live and bot
 * input all pass through Record on their way to the recording, so a replay can itself be recorded.
 */
#include "platform/app/Session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/ContentLocation.h"
#include "platform/assets/Content.h"
#include "platform/audio/Audio.h"
#include "platform/audio/al/OpenAlBackend.h"
#include "platform/services/FileWriting.h"
#include "platform/services/GameBridge.h"
#include "platform/services/Services.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

namespace rt {

namespace {
constexpr double kFrame = 1.0 / 60.0;
/// Headless runs without --frames stop this long after the level is decided, or at this many frames.
constexpr long long kFramesAfterEnd = 60;
constexpr long long kMaxHeadlessFrames = 60LL * 60 * 10;
} // namespace

Session::Session(AppOptions options) : options_(std::move(options)) {
    // A recording's header may set the seed, so the script is read before the engine is made; its errors
    // are reported by Start.
    if (!options_.inputFile.empty()) {
        const std::string& file = options_.inputFile;
        std::string text;
        // The steps depend on each other and stop at the first failure, so `hasScript_` is set
        // only when the file was read, parsed and its header accepted.
        if (InputScript::ReadFile(file, text, scriptError_) &&
            InputScript::Parse(text, file, script_, scriptError_) &&
            ReadRecordingHeader(text, file, replay_, scriptError_)) {
            hasScript_ = true;
            if (replay_) replayDiffers_ = ApplyRecordedOptions(*replay_, options_, FindContentFolder());
        }
    }
    // Without a seed the clock supplies one. It is kept in `seed_` because StartRecording and
    // Finish write it out, which lets an unseeded run be repeated.
    seed_ = options_.seed ? *options_.seed
                          : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine_ = std::make_unique<Engine>(seed_);
}

Session::~Session() = default;

long long Session::frame() const {
    return engine_->time.frameCount;
}

bool Session::Start(std::string& error) {
    const auto begin = std::chrono::steady_clock::now();
    Engine& engine = *engine_;
    // The comma expression stores the message first and then returns false.
    if (!scriptError_.empty()) return error = scriptError_, false;
    if (!CheckRunOptions(options_, error)) return false;
    // A difference from the recording is only a warning: the run goes on with its own options.
    if (!replayDiffers_.empty())
        std::fprintf(stderr, "lassoland: %s: this run differs from the recording in %s\n",
                     options_.inputFile.c_str(), replayDiffers_.c_str());

    Services& services = engine.Get<Services>();
    // A settings file named in the options wins over the reproducible in-memory store, even for a
    // headless run or a replay.
    if (!options_.settingsFile.empty())
        services.SetSettings(MakeFileSettings(options_.settingsFile));
    else if (options_.headless || !options_.screenshotFile.empty() || replay_)
        // Headless runs, screenshots and replays of a recording are reproducible: they neither read nor
        // change the player's settings.
        services.SetSettings(MakeMemorySettings());
    else
        services.SetSettings(MakeDefaultSettings());
    // The option is written into the store chosen above, so it has to come after SetSettings.
    // StartRecording and Finish read the level back from that store, not from the options.
    if (options_.level) services.settings().SetInt("level", *options_.level);
    // The stored value is inverted: 1 turns the opponents off and 0 leaves them on, as
    // StartRecording reads it. With neither option the store keeps the value it had.
    if (options_.noAi)
        services.settings().SetInt("aiAvailable", 1);
    else if (options_.ai)
        services.settings().SetInt("aiAvailable", 0);

    ContentStore& content = engine.Get<ContentStore>();
    content.SetRoot(options_.contentDir.empty() ? FindContentFolder() : options_.contentDir);
    if (!std::filesystem::is_directory(content.Root())) {
        error = "content folder '" + content.Root() + "' not found (use --content DIR)";
        return false;
    }
    // Needs the content root set above, since the clips are loaded from its "sounds" folder.
    if (!StartAudio(error)) return false;
    try {
        LoadPlatformSettings(engine, content.Root());
        // Checked before the recording is opened, so a script with an unknown button ends the run
        // without touching the --record file.
        if (!CheckScriptButtons(error)) return false;
        if (!StartRecording(error)) return false;
        Content::UseForScenes(engine);
        Content::Preload(engine);
        inputHook_ = engine.hooks.input.Add([this] { ApplyInput(); });
        engine.LoadSceneNow(0);
        // Step calls this only when the count of scene loads changes later on, so the first scene
        // needs its own call, after the load, when the joystick can be found.
        OnSceneBuilt();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Added to, not final: Step goes on adding frames until the Start state has been shown.
    startupMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return true;
}

bool Session::CheckScriptButtons(std::string& error) {
    std::vector<std::string> buttons;
    for (const InputAction& a : script_.actions()) {
        if (a.kind != InputAction::Kind::Button) continue;
        // The names are looked up at the first button action, so a script without buttons skips
        // the search.
        if (buttons.empty()) buttons = engine_->Get<ContentStore>().ObjectNamesWith("Button");
        if (std::find(buttons.begin(), buttons.end(), a.button) != buttons.end()) continue;
        std::string names;
        for (const std::string& b : buttons)
            names += (names.empty() ? "" : ", ") + b;
        error = options_.inputFile + ":" + std::to_string(a.line) + ": no button is named '" + a.button +
                "' (the buttons: " + (names.empty() ? "none" : names) + ")";
        return false;
    }
    return true;
}

bool Session::StartRecording(std::string& error) {
    if (options_.recordFile.empty()) return true;
    const SettingsStore& settings = engine_->Get<Services>().settings();
    RecordedOptions header;
    header.seed = seed_;
    // Level and opponents come from the settings, so the header also holds values that were stored
    // earlier and not given as options.
    header.level = settings.GetInt("level", 0);
    header.opponentsOff = settings.GetInt("aiAvailable", 0) == 1;
    header.frames = options_.frames;
    const std::string root = engine_->Get<ContentStore>().Root();
    std::error_code ec;
    // The folder is named only when it is not the default one. It is made absolute so that a
    // relative path does not depend on the folder a replay is started from.
    if (!SameFolder(root, FindContentFolder()))
        header.contentDir = std::filesystem::absolute(root, ec).lexically_normal().string();
    return recording_.Open(options_.recordFile, header, error);
}

bool Session::StartAudio(std::string& error) {
    Audio& audio = engine_->Get<Audio>();
    // The clips are loaded whatever the output is, so a sound that fails to load stops a headless
    // run as well.
    if (!audio.LoadClips(engine_->Get<ContentStore>().Root() + "/sounds", error)) return false;
    // A sound file takes the place of the device and works in headless runs too. A headless run
    // without one opens no output.
    if (!options_.audioOutFile.empty()) {
        auto wav = MakeWavAudioBackend(options_.audioOutFile, error);
        if (!wav) return false;
        audio.SetBackend(std::move(wav));
    } else if (!options_.headless && !deviceLater_) {
        OpenAudioDevice();
    }
    return true;
}

void Session::OpenAudioDevice() {
    // No device is no error for the player: the game plays on in silence.
    std::string why;
    auto device = MakeOpenAlBackend(why);
    if (!device) std::printf("audio: %s, playing without sound\n", why.c_str());
    engine_->Get<Audio>().SetBackend(std::move(device));
}

// Renews what belongs to one scene: the joystick reference, the bridge's state callback and the
// frame count that picks the slot in `levelStartCpuMs_`.
void Session::OnSceneBuilt() {
    seenSceneLoads_ = engine_->sceneLoads();
    framesSinceBuild_ = 0;
    joystick_ = engine_->FindObjectOfType<Joystick>();
    if (GameBridge* bridge = GetGameBridge())
        bridge->SceneLoaded(*engine_, [this](const std::string& state) {
            // Compares the new state with the old one, so it must run before `state_` is
            // overwritten. Only the step from Start to Gameplay is recorded as a start.
            if (state == "Gameplay" && state_ == "Start") {
                InputAction start;
                start.kind = InputAction::Kind::Start;
                start.seconds = InFrameTime();
                Record(start);
            }
            state_ = state;
            // Stays set for the rest of the run, so a later return to the Start state adds nothing
            // to the startup time.
            if (state == "Start") startShown_ = true;
            stateChanges_.push_back({engine_->time.frameCount, state});
            std::printf("state: %s (frame %lld)\n", state.c_str(), engine_->time.frameCount);
            std::fflush(stdout);
        });
}

void Session::ApplyInput() {
    Engine& engine = *engine_;
    if (hasScript_) {
        // The limit lies half a frame back so that rounding cannot move an action to another
        // frame. At 60 frames a second, an action at 1.0 s is not due in the frame at 1.0 s (limit
        // 0.9917) but is in the next, at 1.0167 s (limit 1.0083).
        script_.TakeDue(engine.time.time - kFrame * 0.5, [&](const InputAction& a) {
            switch (a.kind) {
            case InputAction::Kind::Start:
                PressStart();
                break;
            case InputAction::Kind::Stick:
                RecordStick(a.stick, InFrameTime());
                stick_ = a.stick;
                break;
            case InputAction::Kind::Button:
                PressButton(a.button);
                break;
            case InputAction::Kind::Quit:
                // Only sets the flag: the frame runs to its end, and Step then returns false.
                quit_ = true;
                break;
            }
        });
    }
    if (options_.autoplay) {
        if (GameBridge* bridge = GetGameBridge()) bridge->Autoplay(engine);
        // The bot's steering is recorded like a player's, so an autoplayed game replays without the bot.
        if (joystick_) RecordStick(joystick_->RawInput(), InFrameTime());
    }
    // The bot steers the joystick itself, so `stick_` must not overwrite it. Otherwise the value
    // is applied again in each frame and holds until the next change.
    if (!options_.autoplay)
        if (joystick_) joystick_->SetInput(stick_);
}

void Session::Record(const InputAction& a) {
    recording_.Add(a);
}

// For example, the frame at 0.5 s gives 0.4833. On replay that frame's limit is 0.4917, so the
// action is due, while the frame before it has the limit 0.475 and leaves it waiting. The clamp
// keeps the first frames from giving a negative time.
double Session::InFrameTime() const {
    // A line at time t is due in the first frame whose time reaches t + half a frame, so the frame now
    // running takes the times from half a frame before the previous frame's time to half a frame before its
    // own: one frame back is the middle of that window, safe from rounding in the written file.
    return std::max(0.0, engine_->time.time - kFrame);
}

void Session::RecordStick(Vec2 value, double seconds) {
    // Compared with the last recorded value, not with `stick_`, so a stick held still for many
    // frames gives a single line.
    if (value.ExactlyEquals(recordedStick_)) return; // exact: a replay must see every change
    recordedStick_ = value;
    InputAction a;
    a.kind = InputAction::Kind::Stick;
    a.seconds = seconds;
    a.stick = value;
    Record(a);
}

void Session::SetLiveStick(Vec2 value) {
    // Live input arrives between frames; it takes effect in the next one, as a script line of this time
    // would.
    RecordStick(value, engine_->time.time);
    stick_ = value;
}

void Session::PressStart() {
    // The start is recorded when the level actually starts (see OnSceneBuilt), whoever pressed it.
    if (GameBridge* bridge = GetGameBridge()) bridge->PressStart(*engine_);
}

bool Session::PressButton(const std::string& name) {
    InputAction a;
    a.kind = InputAction::Kind::Button;
    a.seconds = InFrameTime();
    a.button = name;
    // Recorded before the press, so that anything the press itself causes to be recorded follows
    // it in the file.
    Record(a);
    return engine_->Get<UiSystem>().PressButton(name);
}

bool Session::Step(float dt) {
    // Classified by the state the frame begins in: the frame that starts play is not play yet, the one that
    // ends it is.
    const bool gameplayFrame = state_ == "Gameplay";
    const bool startupFrame = !startShown_;
    auto begin = std::chrono::steady_clock::now();
    const std::clock_t cpuBegin = std::clock();
    try {
        // Only a ContentError is turned into `failure_`; other exceptions pass on to the caller.
        engine_->Frame(dt);
    } catch (const ContentError& e) {
        // Content loaded during play (a template, a model) can still be broken: stop with its one line.
        failure_ = e.what();
        return false;
    }
    auto end = std::chrono::steady_clock::now();
    const std::clock_t cpuEnd = std::clock();
    // Comes after both end times are taken, so the sound work is not counted in the frame's cost.
    engine_->Get<Audio>().Pump(dt);
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
    const double cpuMs = double(cpuEnd - cpuBegin) * 1000.0 / CLOCKS_PER_SEC;
    if (gameplayFrame) gameplayMs_.Add(ms), gameplayCpuMs_.Add(cpuMs);
    if (startupFrame) startupMs_ += ms;
    // The index stops at the array's size until the next scene resets it. Each slot keeps the
    // maximum over scenes: first frames of 12 ms and 9 ms leave 12 in slot 0.
    if (framesSinceBuild_ < levelStartCpuMs_.size()) {
        double& slowest = levelStartCpuMs_[framesSinceBuild_++];
        slowest = std::max(slowest, cpuMs);
    }
    ++framesRun_;
    // Runs after the costs are booked, so the frame that loads a scene counts for the old one and
    // the next frame is the new scene's first.
    if (engine_->sceneLoads() != seenSceneLoads_) OnSceneBuilt();
    if (!recording_.FlushIfDue(engine_->time.time, failure_)) return false;

    if (quit_) return false;
    // With a frame limit the level's end does not stop the run. For a limit of 3, the third call
    // returns false.
    if (options_.frames) return framesRun_ < *options_.frames;
    if (options_.headless) {
        GameBridge* bridge = GetGameBridge();
        if (bridge && bridge->LevelOver(*engine_))
            ++overForFrames_;
        else
            overForFrames_ = 0;
        // The frames must follow one another, since a frame with the level not over resets the
        // count. If frame 500 is the first to find it over, the run stops after frame 559.
        return overForFrames_ < kFramesAfterEnd && framesRun_ < kMaxHeadlessFrames;
    }
    return true;
}

std::string Session::StatusLine() {
    GameBridge* bridge = GetGameBridge();
    return bridge ? bridge->StatusLine(*engine_) : state_;
}

// The first failure returns at once, so the report is written only after the sound output and the
// recording have both been finished.
bool Session::Finish(std::string& error) {
    if (!engine_->Get<Audio>().Finish(error)) return false;
    if (!recording_.Close(engine_->time.time, error)) return false;
    if (options_.reportFile.empty()) return true;

    using nlohmann::json;
    Engine& engine = *engine_;
    GameSummary summary;
    if (GameBridge* bridge = GetGameBridge()) bridge->Summarise(engine, summary);
    json r;
    r["seed"] = seed_;
    r["frames"] = engine.time.frameCount;
    r["scene"] = engine.activeScene();
    // Read at exit, so it shows a level changed during play, not the one asked for at the start.
    r["level"] = engine.Get<Services>().settings().GetInt("level", 0);
    r["state"] = summary.state.empty() ? state_ : summary.state;
    json changes = json::array();
    for (const auto& c : stateChanges_)
        changes.push_back({{"frame", c.frame}, {"state", c.state}});
    r["stateChanges"] = changes;
    // Missing values are written as null so that the keys are still there for a reader; only
    // `longestStay` below is left out when it has no value.
    r["winner"] = summary.winner ? json(*summary.winner) : json(nullptr);
    r["result"] = summary.result ? json(*summary.result) : json(nullptr);
    r["endFrame"] = summary.endFrame ? json(*summary.endFrame) : json(nullptr);
    json cuts = json::array();
    // The JSON library turns a list of pairs that each begin with a string into an object, and the
    // three plain coordinates into an array.
    for (const auto& c : summary.cuts)
        cuts.push_back({{"frame", c.frame},
                        {"cutter", c.cutter},
                        {"owner", c.owner},
                        {"point", {c.point.x, c.point.y, c.point.z}}});
    r["cuts"] = cuts;
    json chars = json::array();
    for (const auto& c : summary.characters) {
        json e{{"name", c.name},
               {"colour", c.colour},
               {"share", c.share},
               {"area", c.area},
               {"position", {c.position.x, c.position.y, c.position.z}}};
        e["eliminatedAtFrame"] = c.eliminatedAtFrame ? json(*c.eliminatedAtFrame) : json(nullptr);
        e["captures"] = c.captures;
        e["firstCaptureFrame"] = c.firstCaptureFrame ? json(*c.firstCaptureFrame) : json(nullptr);
        if (c.longestStay) e["longestStay"] = *c.longestStay;
        chars.push_back(e);
    }
    r["characters"] = chars;
    r["posts"] = {{"total", summary.postsTotal},
                  {"taken", summary.postsTaken},
                  {"insideArea", summary.postsInsideArea}};
    r["haptics"] = engine.Get<Services>().haptics().Count();
    // Covers only frames that began in the Gameplay state, by elapsed time; the block after it
    // gives the same frames by processor time.
    r["simMsPerFrame"] = {{"median", gameplayMs_.Quantile(0.5)},
                          {"p99", gameplayMs_.Quantile(0.99)},
                          {"max", gameplayMs_.max()}};
    r["simCpuMsPerFrame"] = {{"median", gameplayCpuMs_.Quantile(0.5)},
                             {"p99", gameplayCpuMs_.Quantile(0.99)},
                             {"max", gameplayCpuMs_.max()}};
    r["startupMs"] = startupMs_;
    r["levelStartCpuMs"] = levelStartCpuMs_;

    std::string reason;
    if (!WriteWholeFile(options_.reportFile, r.dump(2) + "\n", reason))
        return error = options_.reportFile + ": cannot be written (" + reason + ")", false;
    return true;
}

} // namespace rt

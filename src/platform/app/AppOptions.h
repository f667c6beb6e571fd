#pragma once
// The command line of the `lassoland` program.

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

struct AppOptions {
    bool headless = false;
    std::optional<long long> frames; ///< frames to run; headless default: until the level is over
    std::optional<uint64_t> seed;    ///< default: from the clock
    std::optional<int> level;        ///< stored level counter set before start
    bool noAi = false;               ///< stored opponents switch set to 1 (off) before start
    bool ai = false;                 ///< stored opponents switch set to 0 (on) before start
    bool autoplay = false;           ///< a bot steers the player
    std::string inputFile;           ///< timed joystick values to replay
    std::string recordFile;          ///< write the live input in the same format
    std::string reportFile;          ///< JSON summary at exit
    std::string screenshotFile;      ///< render --frames frames, write this PNG, exit
    std::string settingsFile;        ///< stored settings file (headless: in memory without it)
    std::string contentDir;          ///< content folder (default: the one next to the program)
    std::string audioOutFile;        ///< the sound mix, written to this WAV file (48 kHz) instead of a device
    bool help = false;
};

/// Parses argv; on a bad argument returns false with a one-line reason in `error`.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error);
/// Checks what parsing alone cannot, before anything runs: --screenshot needs a window, and every output
/// file (--report, --screenshot, --record, --audio-out) can be written. False with one line in `error`.
bool CheckRunOptions(const AppOptions& options, std::string& error);
/// The --help text.
const char* UsageText();

} // namespace rt

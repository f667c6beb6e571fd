/*
 * Turns argv into an AppOptions and supplies the --help text. ParseCommandLine walks the arguments
 * once from left to right: switches set a flag, number options go through two strict parsers, and
 * file and folder options are stored as text. It stops at the first bad argument with the reason
 * in error, and what it had already read stays in out. No file is touched here, and --help merely
 * sets a flag for the caller to act on.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app/AppOptions.h"

namespace rt {

namespace {

/// The content's buttons, for --help; a test holds them equal to the content's.
constexpr const char* kButtonNames =
    "StartButton PauseButton RetryButton NextButton GearButton OpponentsButton "
    "Opponents Haptics Sound Done Overlay Backdrop";

// Succeeds only when the number runs up to the end of the text: "12x" leaves end at the 'x' and is
// refused. On failure out keeps its old value.
bool ParseInteger(const char* text, long long& out) {
    if (!text || !*text) return false;
    // strtoll reports overflow through errno and does not clear it on success, so a stale error
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseUnsigned(const char* text, uint64_t& out) {
    // strtoull itself takes "-1" and returns 18446744073709551615, so text that begins with a
    // minus is refused before the call.
    if (!text || !*text || text[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

} // namespace

const char* UsageText() {
    // Static because the returned pointer refers to this string's buffer, which has to outlive the
    // call; it is built on the first call.
    static const std::string text =
        std::string("usage: lassoland [options]\n"
                    "  --headless          run without a window (fixed 60 Hz frames)\n"
                    "  --frames N          run N frames (headless default: until the level is over)\n"
                    "  --seed S            seed of the random source (default: from the clock)\n"
                    "  --level L           set the stored level counter before start; it counts from 0, so\n"
                    "                      --level 0 is the level the screen calls Level 1\n"
                    "  --no-ai             switch the opponents off in the stored settings before start\n"
                    "  --ai                switch the opponents on in the stored settings before start\n"
                    "  --autoplay          let a bot steer the player\n"
                    "  --input FILE        replay timed joystick input from FILE\n"
                    "  --record FILE       write this session's input to FILE in the same format\n"
                    "  --report FILE       write a JSON summary to FILE at exit\n"
                    "  --screenshot FILE   render --frames frames (default 60), write a PNG and exit\n"
                    "  --settings FILE     stored settings file (headless: in memory without it)\n"
                    "  --content DIR       content folder\n"
                    "  --audio-out FILE    write the sound mix to a WAV file (48 kHz) instead of a device\n"
                    "  --help              show this text\n"
                    "\n"
                    "input script (--input FILE): one action a line, times in seconds from the start, never\n"
                    "decreasing; '#' starts a comment:\n"
                    "  SECONDS start          press the start control\n"
                    "  SECONDS stick X Y      hold the joystick at X, Y (each -1..1) from then on\n"
                    "  SECONDS button NAME    press the on-screen button NAME, if it is showing then\n"
                    "  SECONDS quit           end the run\n"
                    "buttons: ") +
        kButtonNames +
        "\n"
        "example (one action a line in the file): 0.5 start / 1 stick 1 0 / 4 stick 0 0 / 6 quit\n";
    return text.c_str();
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    // Moves i onto the argument after the flag, so the loop's own ++i then steps past the value.
    // The next argument is taken whatever it looks like: "--report --ai" stores "--ai" as the
    // report file and does not switch the opponents on.
    auto value = [&](int& i, const char* flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // Starts at 1 because argv[0] is the program's name. When an option is repeated, the last
    // value wins.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--headless"))
            out.headless = true;
        else if (!std::strcmp(a, "--no-ai"))
            out.noAi = true;
        else if (!std::strcmp(a, "--ai"))
            out.ai = true;
        else if (!std::strcmp(a, "--autoplay"))
            out.autoplay = true;
        else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))
            out.help = true;
        else if (!std::strcmp(a, "--frames")) {
            const char* v = value(i, a);
            long long n = 0;
            if (!v) return false;
            // Zero is accepted, and the optional then holds 0, which differs from the option not
            // being given.
            if (!ParseInteger(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not '" + std::string(v) + "'";
                return false;
            }
            out.frames = n;
        } else if (!std::strcmp(a, "--seed")) {
            const char* v = value(i, a);
            uint64_t s = 0;
            if (!v) return false;
            if (!ParseUnsigned(v, s)) {
                error = "--seed takes a non-negative whole number, not '" + std::string(v) + "'";
                return false;
            }
            out.seed = s;
        } else if (!std::strcmp(a, "--level")) {
            const char* v = value(i, a);
            long long n = 0;
            if (!v) return false;
            // The upper limit lies below 2147483647, the largest 32-bit int, so the cast to int
            // further down loses nothing.
            if (!ParseInteger(v, n) || n < 0 || n > 1000000000) {
                error = "--level takes a level counter from 0, not '" + std::string(v) + "'";
                return false;
            }
            out.level = int(n);
        } else {
            // The options that store text differ only in the field they fill, so the name picks a
            // target and the code after it is shared.
            std::string* target = nullptr;
            if (!std::strcmp(a, "--input"))
                target = &out.inputFile;
            else if (!std::strcmp(a, "--record"))
                target = &out.recordFile;
            else if (!std::strcmp(a, "--report"))
                target = &out.reportFile;
            else if (!std::strcmp(a, "--screenshot"))
                target = &out.screenshotFile;
            else if (!std::strcmp(a, "--settings"))
                target = &out.settingsFile;
            else if (!std::strcmp(a, "--content"))
                target = &out.contentDir;
            else if (!std::strcmp(a, "--audio-out"))
                target = &out.audioOutFile;
            // Tested before the value is fetched, so a mistyped last argument is reported as
            // unknown and not as lacking a value.
            if (!target) {
                error = "unknown option '" + std::string(a) + "' (see --help)";
                return false;
            }
            const char* v = value(i, a);
            if (!v) return false;
            // An empty string in these fields stands for an option that was not given, so an
            // explicit "" is refused instead of being silently ignored.
            if (!*v) {
                error = std::string(a) + " needs a file name";
                return false;
            }
            *target = v;
        }
    }
    // Checked after the loop, so the clash is found whichever of the two comes first.
    if (out.ai && out.noAi) {
        error = "--ai and --no-ai cannot both be given";
        return false;
    }
    return true;
}

} // namespace rt

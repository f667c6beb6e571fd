#pragma once
// A recording: the input script of one session, written while the game runs, whose header names every option
// that changes the game, so that replaying it with --input plays the same game.
//   # lassoland recording
//   # seed 11
//   # level 0
//   # opponents on
//   # frames 240                 (only when the run had --frames)
//   # content /path/to/content   (only when it was not the default folder)

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/app/InputScript.h"
#include "platform/services/FileWriting.h"

namespace rt {

struct RecordedOptions {
    uint64_t seed = 0;
    int level = 0;             ///< the stored level counter at the start
    bool opponentsOff = false; ///< the stored opponents switch at the start
    std::optional<long long> frames;
    std::string contentDir; ///< absolute; empty for the default folder
};

/// The header lines; comments to the script parser.
std::string FormatRecordingHeader(const RecordedOptions& r);

/// Reads the header of a recording from its text. `out` stays empty for a script that is not a recording;
/// a recording with a malformed header line gives false with "<name>:<line>: <what>" in `error`.
bool ReadRecordingHeader(const std::string& text, const std::string& name,
                         std::optional<RecordedOptions>& out, std::string& error);

/// Takes the recorded options that `options` leaves unset. Returns the ones set differently, as one line
/// ("seed (recorded 11, now 12), frames (...)"), or "" when the run matches the recording. `defaultContent`
/// is the folder used without --content.
std::string ApplyRecordedOptions(const RecordedOptions& r, AppOptions& options,
                                 const std::string& defaultContent);

/// Whether two paths name the same folder, however they are spelt.
bool SameFolder(const std::string& a, const std::string& b);

/// Writes a recording as the game runs: the header at once, then the actions, handed to the system at least
/// every second of game time, so a killed or crashed run still leaves a recording that replays up to then.
class RecordingWriter {
public:
    ~RecordingWriter();
    bool Open(const std::string& path, const RecordedOptions& header, std::string& error);
    bool IsOpen() const { return file_.IsOpen(); }
    void Add(const InputAction& a);
    /// Writes what is pending once a second of game time has passed since the last write.
    bool FlushIfDue(double seconds, std::string& error);
    /// Adds the quit line at `seconds`, writes everything and closes the file.
    bool Close(double seconds, std::string& error);

private:
    bool Flush(std::string& error);

    StreamedFile file_;
    std::string path_;
    std::string pending_;
    double flushedAt_ = 0;
};

} // namespace rt

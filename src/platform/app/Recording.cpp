/*
 * Writes a session's options and input as a script, and reads those options back for a replay. The
 * header is made of '#' lines, so InputScript skips them while ReadRecordingHeader parses them.
 * ApplyRecordedOptions then fills the options the user left unset and lists those that differ. On
 * the writing side, RecordingWriter gathers text in `pending_`: Open comes first and writes the
 * header, Add only appends, FlushIfDue writes about once a second, and Close ends the script with
 * a quit line. Header keys must stay the same in FormatRecordingHeader and ReadRecordingHeader,
 * since an unknown key is an error.
 */
#include "platform/app/Recording.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace rt {

namespace {

constexpr const char* kMarker = "# lassoland recording";

// strtoll would accept leading white space and a plus sign, which the header writer does not
// produce, so both are refused first; a minus sign is allowed. errno is cleared beforehand because
// strtoll sets it on overflow but does not reset it on success.
bool ToWhole(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Needs a digit first because strtoull accepts "-1" and wraps it to the largest value.
bool ToSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

std::string Frames(const std::optional<long long>& f) {
    return f ? std::to_string(*f) : std::string("until the level is over");
}

} // namespace

bool SameFolder(const std::string& a, const std::string& b) {
    auto normal = [](const std::string& p) {
        std::error_code ec;
        // Resolves links and dots in the part of the path that exists; the rest need not exist.
        std::filesystem::path n = std::filesystem::weakly_canonical(p, ec).lexically_normal();
        // A trailing slash leaves an empty file name, so "a/b/" is reduced to "a/b" and compares
        // equal to it.
        return n.has_filename() ? n : n.parent_path();
    };
    return normal(a) == normal(b);
}

std::string FormatRecordingHeader(const RecordedOptions& r) {
    std::string s = std::string(kMarker) + "\n";
    s += "# seed " + std::to_string(r.seed) + "\n";
    s += "# level " + std::to_string(r.level) + "\n";
    s += std::string("# opponents ") + (r.opponentsOff ? "off" : "on") + "\n";
    // An option without a line here is read back as unset, which for the frames means no limit was
    // given and for the content the default folder.
    if (r.frames) s += "# frames " + std::to_string(*r.frames) + "\n";
    if (!r.contentDir.empty()) s += "# content " + r.contentDir + "\n";
    return s;
}

bool ReadRecordingHeader(const std::string& text, const std::string& name,
                         std::optional<RecordedOptions>& out, std::string& error) {
    out.reset();
    std::istringstream in(text);
    std::string line;
    // The first line must match the marker exactly; anything else counts as a plain script, which
    // is no error.
    if (!std::getline(in, line) || line != kMarker) return true; // a script written by hand
    RecordedOptions r;
    int number = 1;
    // The header ends at the first line that does not begin with "# ", normally the first action.
    // A key whose line is absent keeps its default.
    while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
        ++number;
        const std::string body = line.substr(2);
        const size_t space = body.find(' ');
        const std::string key = body.substr(0, space);
        // Everything after the first space is the value, so a content path with spaces comes back
        // whole.
        const std::string value = space == std::string::npos ? "" : body.substr(space + 1);
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        long long v = 0;
        if (key == "seed") {
            if (!ToSeed(value, r.seed))
                return fail("the recorded seed '" + value + "' is not a whole number");
        } else if (key == "level") {
            if (!ToWhole(value, INT_MIN, INT_MAX, v))
                return fail("the recorded level '" + value + "' is not a level");
            r.level = int(v);
        } else if (key == "opponents") {
            if (value != "on" && value != "off")
                return fail("the recorded opponents are 'on' or 'off', not '" + value + "'");
            r.opponentsOff = value == "off";
        } else if (key == "frames") {
            if (!ToWhole(value, 0, LLONG_MAX, v))
                return fail("the recorded frames '" + value + "' are not a count");
            r.frames = v;
        } else if (key == "content") {
            if (value.empty()) return fail("the recorded content folder is empty");
            r.contentDir = value;
        } else {
            return fail("unknown recorded option '" + key + "'");
        }
    }
    // Set only after the whole header was accepted, so a failure leaves `out` empty.
    out = r;
    return true;
}

std::string ApplyRecordedOptions(const RecordedOptions& r, AppOptions& options,
                                 const std::string& defaultContent) {
    std::string differ;
    auto note = [&](const std::string& what, const std::string& recorded, const std::string& now) {
        differ += (differ.empty() ? "" : ", ") + what + " (recorded " + recorded + ", now " + now + ")";
    };
    // The same pattern serves seed, level, frames and content: an unset option takes the recorded
    // value silently, while one set by the user stays and is noted if it differs.
    if (!options.seed)
        options.seed = r.seed;
    else if (*options.seed != r.seed)
        note("seed", std::to_string(r.seed), std::to_string(*options.seed));
    if (!options.level)
        options.level = r.level;
    else if (*options.level != r.level)
        note("level", std::to_string(r.level), std::to_string(*options.level));
    // --no-ai and --ai win over the recording; without either, a recording with the opponents on switches
    // them on (see Session).
    if (options.noAi && !r.opponentsOff) note("opponents", "on", "off");
    if (options.ai && r.opponentsOff) note("opponents", "off", "on");
    // A recording with opponents off switches them off here unless --ai was given.
    options.noAi = options.noAi || (r.opponentsOff && !options.ai);
    if (!options.frames)
        options.frames = r.frames;
    else if (options.frames != r.frames)
        note("frames", Frames(r.frames), Frames(options.frames));
    // An empty recorded folder stands for the default one, so a user who names the default folder
    // explicitly gets no note. When the user names none, the empty value itself is copied.
    const std::string recordedContent = r.contentDir.empty() ? defaultContent : r.contentDir;
    if (options.contentDir.empty())
        options.contentDir = r.contentDir;
    else if (!SameFolder(options.contentDir, recordedContent))
        note("content", recordedContent, options.contentDir);
    return differ;
}

// Unlike Close, this adds no quit line, because the end time is not known here. A write error is
// dropped, as a destructor has nobody to return it to.
RecordingWriter::~RecordingWriter() {
    // A run that stops on an error still leaves what it played.
    std::string ignored;
    if (IsOpen()) Flush(ignored);
}

// Writes the header straight away, so an unwritable file shows up before play starts. The clock
// for FlushIfDue restarts at 0, so `seconds` should count from the start of the run.
bool RecordingWriter::Open(const std::string& path, const RecordedOptions& header, std::string& error) {
    path_ = path;
    pending_ = FormatRecordingHeader(header);
    flushedAt_ = 0;
    std::string reason;
    if (!file_.Open(path, reason)) return error = path + ": cannot be written (" + reason + ")", false;
    return Flush(error);
}

// Only extends the text in memory, so a write error appears at the next flush. Without an open
// file the action is dropped, so callers need not ask whether a recording is running.
void RecordingWriter::Add(const InputAction& a) {
    if (!IsOpen()) return;
    pending_ += InputScript::Format(a);
    pending_ += '\n';
}

bool RecordingWriter::FlushIfDue(double seconds, std::string& error) {
    // After a write at 1.01 s, a call at 1.99 s returns at once and one at 2.01 s writes again.
    // With nothing open this counts as success.
    if (!IsOpen() || seconds - flushedAt_ < 1.0) return true;
    flushedAt_ = seconds;
    return Flush(error);
}

bool RecordingWriter::Flush(std::string& error) {
    if (pending_.empty()) return true;
    std::string reason;
    bool ok = file_.Write(pending_, reason);
    // Cleared even after a failed write, so the same text is not tried twice.
    pending_.clear();
    if (!ok) {
        // A failed write ends the recording: the file is closed here, and Add, FlushIfDue and
        // Close each ask IsOpen() before doing anything.
        file_.Close(reason);
        error = path_ + ": cannot be written (" + reason + ")";
    }
    return ok;
}

// `seconds` must not be earlier than the last action added, or Parse refuses the quit line on
// replay. The quit line goes through Add and Flush so that it lands after everything still
// pending.
bool RecordingWriter::Close(double seconds, std::string& error) {
    if (!IsOpen()) return true;
    InputAction quit;
    quit.kind = InputAction::Kind::Quit;
    quit.seconds = seconds;
    Add(quit);
    if (!Flush(error)) return false;
    std::string reason;
    // Closing can fail as well, and is reported like a failed write.
    if (!file_.Close(reason)) return error = path_ + ": cannot be written (" + reason + ")", false;
    return true;
}

} // namespace rt

#pragma once
// Writing whole files without ever leaving a torn or lost one: the settings file and the run's report.

#include <string>
#include <string_view>

namespace rt {

/// Replaces the contents of the file at `path` with `text`. A regular file (or a missing one) is replaced
/// atomically: a temporary file beside it is written, synced and renamed over it, and removed again on any
/// failure. A symbolic link is followed and its target replaced, so the link stays. Anything else that is
/// not a folder (a device such as /dev/null, a pipe) is written in place, never replaced. With
/// `makeFolders` the missing folders are made first. On failure returns false with the reason in `error`.
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error,
                    bool makeFolders = false);

/// Removes the temporary files that an interrupted WriteWholeFile of `path` can leave beside it
/// (".NAME.XXXXXX"). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

/// A file written as the program runs (a recording): truncated on opening and written in place, so what was
/// written survives a crash of the program. Every write is checked.
class StreamedFile {
public:
    StreamedFile() = default;
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    /// Creates or truncates the file (links followed, devices and pipes opened in place). False with the
    /// reason in `error`.
    bool Open(const std::string& path, std::string& error);
    /// Hands all of `text` to the system. False with the reason in `error`.
    bool Write(std::string_view text, std::string& error);
    /// Closes the file; false with the reason when the system reports a failed write.
    bool Close(std::string& error);
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// Whether a file can be written at `path` before any work is done: it is not a folder, its folder exists,
/// and that folder or the file itself may be written. False with a short reason in `error`.
bool CanWriteFile(const std::string& path, std::string& error);

} // namespace rt

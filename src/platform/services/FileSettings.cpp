#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services/FileWriting.h"
#include "platform/services/SettingsJson.h"
#include "platform/services/SettingsStore.h"

namespace rt {

namespace {

namespace fs = std::filesystem;

/// Settings in one JSON file, rewritten whole on every change (see WriteWholeFile: a crash at any moment
/// leaves either the old or the new file, never a mix). A file that exists but cannot be read is never
/// written: the values it holds are the player's, and only a file that was read and found damaged may be
/// replaced, once a value is set.
class FileSettings final : public SettingsStore {
public:
    explicit FileSettings(std::string path) : path_(std::move(path)) {
        RemoveStaleTemporaries(path_); // left by a run killed mid-write
        Read();
    }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override {
        values_[key] = value;
        if (!writable_) return; // said once, when reading
        std::string error;
        if (!WriteWholeFile(path_, settings_json::Serialize(values_), error, /*makeFolders=*/true) &&
            !reportedWriteError_) {
            reportedWriteError_ = true;
            std::fprintf(stderr,
                         "lassoland: settings file %s cannot be written (%s); keeping settings in memory\n",
                         path_.c_str(), error.c_str());
        }
    }

private:
    void Read() {
        // Non-blocking: a pipe in the file's place reads as empty instead of waiting for a writer.
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // No file yet (or no folder): all defaults, written on the first change.
            if (errno == ENOENT || errno == ENOTDIR) return;
            return Unreadable(std::strerror(errno));
        }
        struct stat st;
        std::string text, problem;
        if (::fstat(fd, &st) != 0) {
            problem = std::strerror(errno);
        } else if (S_ISDIR(st.st_mode)) {
            problem = "it is a folder";
        } else {
            char buf[4096];
            for (;;) {
                ssize_t n = ::read(fd, buf, sizeof buf);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno == EAGAIN) break; // a pipe with nothing in it
                if (n < 0) {
                    problem = std::strerror(errno);
                    break;
                }
                if (n == 0) break;
                text.append(buf, size_t(n));
            }
        }
        ::close(fd);
        if (!problem.empty()) return Unreadable(problem);
        // A device or pipe that gives nothing (/dev/null) holds no settings: defaults, quietly.
        if (!S_ISREG(st.st_mode) && text.empty()) return;
        if (settings_json::Parse(text, values_, problem)) return;
        std::fprintf(stderr, "lassoland: settings file %s is damaged (%s); using defaults\n", path_.c_str(),
                     problem.c_str());
    }

    void Unreadable(const std::string& why) {
        writable_ = false;
        std::fprintf(
            stderr,
            "lassoland: settings file %s cannot be read (%s); using defaults for this run and leaving "
            "the file as it is\n",
            path_.c_str(), why.c_str());
    }

    std::string path_;
    settings_json::Values values_;
    bool writable_ = true;
    bool reportedWriteError_ = false;
};

} // namespace

std::unique_ptr<SettingsStore> MakeFileSettings(const std::string& path) {
    return std::make_unique<FileSettings>(path);
}

std::string DesktopSettingsPath() {
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "lassoland" / "settings.json").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "lassoland" / "settings.json").string();
    return {};
}

} // namespace rt

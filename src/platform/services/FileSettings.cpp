#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/services/SettingsJson.h"
#include "platform/services/SettingsStore.h"

namespace rt {

namespace {

namespace fs = std::filesystem;

/// Writes all of `text` to `fd`; false on any error.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, left -= size_t(n);
    }
    return true;
}

/// Settings in one JSON file. Every change writes a temporary file beside it, syncs it to disk and renames it
/// over the old one, so a crash at any moment leaves either the old or the new file, never a mix.
class FileSettings final : public SettingsStore {
public:
    explicit FileSettings(std::string path) : path_(std::move(path)) { Read(); }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override {
        values_[key] = value;
        std::string error;
        if (!Write(error) && !reportedWriteError_) {
            reportedWriteError_ = true;
            std::fprintf(stderr,
                         "lassoland: settings file %s cannot be written (%s); keeping settings in memory\n",
                         path_.c_str(), error.c_str());
        }
    }

private:
    void Read() {
        std::error_code ec;
        if (!fs::exists(path_, ec)) return; // no file yet: all defaults
        std::string problem;
        std::ifstream in(path_, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (!in.bad() && settings_json::Parse(ss.str(), values_, problem)) return;
            if (problem.empty()) problem = "cannot be read";
        } else {
            problem = "cannot be read";
        }
        std::fprintf(stderr, "lassoland: settings file %s is damaged (%s); using defaults\n", path_.c_str(),
                     problem.c_str());
    }

    bool Write(std::string& error) {
        fs::path target(path_);
        fs::path folder = target.parent_path();
        std::error_code ec;
        if (!folder.empty()) fs::create_directories(folder, ec);
        if (ec) return error = ec.message(), false;

        // A unique name in the same folder: rename is only atomic within one file system.
        std::string tmpl = (folder.empty() ? fs::path(".") : folder).string() + "/." +
                           target.filename().string() + ".XXXXXX";
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) return error = std::strerror(errno), false;
        bool ok = WriteAll(fd, settings_json::Serialize(values_)) && ::fsync(fd) == 0;
        if (!ok) error = std::strerror(errno);
        if (::close(fd) != 0 && ok) ok = false, error = std::strerror(errno);
        if (ok && ::rename(name.data(), path_.c_str()) != 0) ok = false, error = std::strerror(errno);
        if (!ok) {
            ::unlink(name.data());
            return false;
        }
        // Make the rename itself durable.
        int dir = ::open((folder.empty() ? fs::path(".") : folder).c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) ::fsync(dir), ::close(dir);
        return true;
    }

    std::string path_;
    settings_json::Values values_;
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

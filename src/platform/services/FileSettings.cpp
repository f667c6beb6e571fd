#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/SettingsStore.h"

namespace rt {

namespace {

namespace fs = std::filesystem;

/// Settings in one JSON object of integers. Every change rewrites the file through a temporary file and a
/// rename, so a crash leaves either the old or the new file. A damaged file is reported once, read as
/// defaults, and left as it is until a value is set.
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
        Write();
    }

private:
    void Read() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return; // no file yet: all defaults
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        std::string problem;
        if (j.is_discarded())
            problem = "not valid JSON";
        else if (!j.is_object())
            problem = "not a JSON object";
        else
            for (auto it = j.begin(); it != j.end() && problem.empty(); ++it)
                if (!it->is_number_integer()) problem = "value of '" + it.key() + "' is not an integer";
        if (!problem.empty()) {
            std::fprintf(stderr, "lassoland: settings file %s is damaged (%s); using defaults\n",
                         path_.c_str(), problem.c_str());
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            values_[it.key()] = it->get<int>();
    }

    void Write() {
        std::error_code ec;
        fs::path target(path_);
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : values_)
            j[k] = v;
        std::string tmp = path_ + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << j.dump(2) << "\n";
            out.flush();
            if (!out) {
                if (!reportedWriteError_)
                    std::fprintf(stderr, "lassoland: settings file %s cannot be written\n", path_.c_str());
                reportedWriteError_ = true;
                return;
            }
        }
        fs::rename(tmp, target, ec);
        if (ec && !reportedWriteError_) {
            std::fprintf(stderr, "lassoland: settings file %s cannot be written (%s)\n", path_.c_str(),
                         ec.message().c_str());
            reportedWriteError_ = true;
        }
    }

    std::string path_;
    std::map<std::string, int> values_;
    bool reportedWriteError_ = false;
};

} // namespace

std::unique_ptr<SettingsStore> MakeFileSettings(const std::string& path) {
    return std::make_unique<FileSettings>(path);
}

} // namespace rt

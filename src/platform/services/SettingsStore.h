#pragma once
// Stored settings: integers under text keys, kept between runs.

#include <memory>
#include <string>

namespace rt {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    /// The stored value, or `fallback` when the key is absent.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
};

/// Values in memory only (headless runs).
std::unique_ptr<SettingsStore> MakeMemorySettings();
/// A JSON file, written atomically on every change; a damaged file is reported once and read as defaults.
std::unique_ptr<SettingsStore> MakeFileSettings(const std::string& path);

} // namespace rt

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
/// A JSON object of integers in the file at `path`, rewritten atomically on every change (its folder is
/// made when missing; a symbolic link is followed). A missing file reads as all defaults; a damaged one is
/// reported once on stderr, read as defaults and left as it is until a value is set; one that cannot be read
/// at all is reported once and never written (values set then live in memory only). Temporary files that a
/// killed run left beside the file are removed on opening.
std::unique_ptr<SettingsStore> MakeFileSettings(const std::string& path);
/// The platform's own store: the browser's localStorage on the web, else the file at `DesktopSettingsPath()`
/// (in memory when there is no home folder to put it in).
std::unique_ptr<SettingsStore> MakeDefaultSettings();
/// $XDG_CONFIG_HOME/lassoland/settings.json, else ~/.config/lassoland/settings.json; empty without either.
std::string DesktopSettingsPath();

} // namespace rt

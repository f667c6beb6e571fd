// The platform's own settings store: on the web the same JSON document in the browser's localStorage under
// one key, elsewhere the desktop settings file.

#include "platform/services/SettingsStore.h"

#ifdef __EMSCRIPTEN__

#include <cstdio>
#include <emscripten/emscripten.h>
#include <vector>

#include "platform/services/SettingsJson.h"

namespace {

// JavaScript below: the formatter would break its operators.
// clang-format off

// Length in bytes of the stored text plus its terminator; 0 when absent or when storage is unavailable
// (private browsing, blocked cookies).
EM_JS(int, lassoland_storage_size, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? 0 : lengthBytesUTF8(v) + 1;
    } catch (e) {
        return 0;
    }
});

// Copies the stored text into `out` (at most `size` bytes with the terminator); 1 on success.
EM_JS(int, lassoland_storage_read, (const char* key, char* out, int size), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        stringToUTF8(v, out, size);
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1 when the browser kept the value.
EM_JS(int, lassoland_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// clang-format on

constexpr const char* kStorageKey = "lassoland.settings";

class BrowserSettings final : public rt::SettingsStore {
public:
    BrowserSettings() {
        int size = lassoland_storage_size(kStorageKey);
        if (size <= 0) return;
        std::vector<char> text(size_t(size), '\0');
        if (!lassoland_storage_read(kStorageKey, text.data(), size)) return;
        std::string problem;
        if (!rt::settings_json::Parse(text.data(), values_, problem))
            std::fprintf(stderr, "lassoland: stored settings are damaged (%s); using defaults\n",
                         problem.c_str());
    }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override {
        values_[key] = value;
        if (!lassoland_storage_write(kStorageKey, rt::settings_json::Serialize(values_).c_str()) &&
            !reportedWriteError_) {
            reportedWriteError_ = true;
            std::fprintf(stderr,
                         "lassoland: the browser does not keep settings; keeping them for this visit\n");
        }
    }

private:
    rt::settings_json::Values values_;
    bool reportedWriteError_ = false;
};

} // namespace

namespace rt {
std::unique_ptr<SettingsStore> MakeDefaultSettings() {
    return std::make_unique<BrowserSettings>();
}
} // namespace rt

#else

namespace rt {
std::unique_ptr<SettingsStore> MakeDefaultSettings() {
    std::string path = DesktopSettingsPath();
    return path.empty() ? MakeMemorySettings() : MakeFileSettings(path);
}
} // namespace rt

#endif

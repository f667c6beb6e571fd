// A stored settings file through the file store: every value it holds reads back; after one value is set,
// a fresh store reads the new value and, when the file was readable, every other value unchanged.

#include <cstdint>
#include <string>

#include "FuzzKit.h"
#include "platform/services/SettingsJson.h"
#include "platform/services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = (fuzzkit::ScratchDir() / "settings.json").string();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzkit::WriteFile(file, text);

    rt::settings_json::Values values;
    std::string problem;
    const bool readable = rt::settings_json::Parse(text, values, problem);
    auto store = rt::MakeFileSettings(file);
    for (const auto& [key, value] : values)
        if (!store->HasKey(key) || store->GetInt(key, 0) != value)
            fuzzkit::Fail("stored value '" + key + "' does not read back");

    const int level = store->GetInt("level", 0);
    const int next = level == 2147483647 ? 0 : level + 1;
    store->SetInt("level", next);
    auto reread = rt::MakeFileSettings(file);
    if (reread->GetInt("level", next ^ 1) != next) fuzzkit::Fail("a value set does not read back");
    if (readable)
        for (const auto& [key, value] : values)
            if (key != "level" && (!reread->HasKey(key) || reread->GetInt(key, 0) != value))
                fuzzkit::Fail("setting 'level' lost stored value '" + key + "'");
    return 0;
}

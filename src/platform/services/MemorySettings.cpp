/*
 * Keeps settings in a map that lasts as long as the store, so each new store starts empty.
 */
#include <map>

#include "platform/services/SettingsStore.h"

namespace rt {

namespace {

class MemorySettings final : public SettingsStore {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback) const override {
        // Looked up with find, since operator[] would insert the absent key and make HasKey true.
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }

private:
    std::map<std::string, int> values_;
};

} // namespace

std::unique_ptr<SettingsStore> MakeMemorySettings() {
    return std::make_unique<MemorySettings>();
}

} // namespace rt

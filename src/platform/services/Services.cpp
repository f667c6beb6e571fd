#include "platform/services/Services.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/runtime/Routine.h"

namespace rt {

namespace {

class MemorySettings final : public SettingsStore {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }

private:
    std::map<std::string, int> values_;
};

bool DebugLog() {
    const char* v = std::getenv("LASSOLAND_DEBUG");
    return v && *v && *v != '0';
}

} // namespace

std::unique_ptr<SettingsStore> MakeMemorySettings() {
    return std::make_unique<MemorySettings>();
}

Services::Services(Engine& engine) : settings_(MakeMemorySettings()), social_(engine) {}

void Haptics::LightImpact() {
    if (enabled_) ++count_;
}

void SocialSdk::Init(std::function<void()> onComplete) {
    initialized_ = true;
    if (DebugLog()) std::fprintf(stderr, "social: init\n");
    // Completion comes on a later frame, as a real SDK's would.
    engine_.CallNextFrame(std::move(onComplete));
}

void SocialSdk::ActivateApp() {
    ++activations_;
    if (DebugLog()) std::fprintf(stderr, "social: app activated\n");
}

void AnalyticsSdk::Initialize() {
    ++initializations_;
    if (DebugLog()) std::fprintf(stderr, "analytics: initialised\n");
}

} // namespace rt

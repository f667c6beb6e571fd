#pragma once
// The engine's outside services: stored settings, haptics, and the social and analytics stand-ins.

#include <memory>

#include "platform/runtime/Engine.h"
#include "platform/services/Haptics.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/SocialSdk.h"

namespace rt {

class Services : public Subsystem {
public:
    explicit Services(Engine& engine);

    SettingsStore& settings() { return *settings_; }
    /// Replaces the settings back end (the app chooses file or memory).
    void SetSettings(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }
    Haptics& haptics() { return haptics_; }
    SocialSdk& social() { return social_; }
    AnalyticsSdk& analytics() { return analytics_; }

private:
    std::unique_ptr<SettingsStore> settings_;
    Haptics haptics_;
    SocialSdk social_;
    AnalyticsSdk analytics_;
};

} // namespace rt

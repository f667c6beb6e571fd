#pragma once
// The engine's outside services: stored settings, haptics, and the social and analytics stand-ins. One per
// engine (`engine.Get<Services>()`), so they outlive every scene load.

#include <memory>

#include "platform/runtime/Engine.h"
#include "platform/services/Haptics.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/SocialSdk.h"

namespace rt {

class Services : public Subsystem {
public:
    /// Starts with settings in memory; the app replaces them with its platform's store.
    explicit Services(Engine& engine);

    SettingsStore& settings() { return *settings_; }
    /// Replaces the settings back end (null gives settings in memory).
    void SetSettings(std::unique_ptr<SettingsStore> store);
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

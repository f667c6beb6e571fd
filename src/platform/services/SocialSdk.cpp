#include "platform/services/SocialSdk.h"

#include "platform/runtime/Engine.h"
#include "platform/services/DebugLog.h"

namespace rt {

void SocialSdk::Init(std::function<void()> onComplete) {
    ServicesDebugLine("social: init requested");
    // The SDK lives as long as the engine that holds the callback, so `this` cannot dangle here.
    engine_.CallNextFrame([this, done = std::move(onComplete)] {
        initialized_ = true;
        ServicesDebugLine("social: init complete");
        if (done) done();
    });
}

void SocialSdk::ActivateApp() {
    ++activations_;
    ServicesDebugLine("social: app activated");
}

void AnalyticsSdk::Initialize() {
    ++initializations_;
    ServicesDebugLine("analytics: initialised");
}

} // namespace rt

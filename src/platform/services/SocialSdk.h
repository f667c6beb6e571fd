#pragma once
// Local stand-in for the social SDK: the calls the game makes, never any network.

#include <functional>

namespace rt {

class Engine;

class SocialSdk {
public:
    explicit SocialSdk(Engine& engine) : engine_(engine) {}
    bool IsInitialized() const { return initialized_; }
    /// Initialises; `onComplete` runs on a later frame, once.
    void Init(std::function<void()> onComplete);
    void ActivateApp();
    int ActivationCount() const { return activations_; }

private:
    Engine& engine_;
    bool initialized_ = false;
    int activations_ = 0;
};

class AnalyticsSdk {
public:
    void Initialize();
    int InitializeCount() const { return initializations_; }

private:
    int initializations_ = 0;
};

} // namespace rt

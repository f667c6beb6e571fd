#pragma once
// Local stand-ins for the social and analytics SDKs: the calls the game makes, and never any network.

#include <functional>

namespace rt {

class Engine;

class SocialSdk {
public:
    explicit SocialSdk(Engine& engine) : engine_(engine) {}
    /// True once an initialisation has completed.
    bool IsInitialized() const { return initialized_; }
    /// Initialises; `onComplete` runs once, in the routine step of the next frame, as a real SDK answers
    /// later. The engine holds it: a callback that captures scene objects must hold them as Refs and check
    /// them.
    void Init(std::function<void()> onComplete);
    /// Reports an app activation.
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

#pragma once
// Haptic feedback: a light impact, and the global on/off switch.

namespace rt {

class Haptics {
public:
    /// One light impact (a 10 ms vibration where the browser can vibrate); nothing while switched off.
    void LightImpact();
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }
    /// Impacts delivered (requested while switched on) since start.
    int Count() const { return count_; }

private:
    bool enabled_ = true;
    int count_ = 0;
};

} // namespace rt

#pragma once

namespace Orvo::Utility {

class HapticManager {
public:
    /// One light impact through the haptic service (nothing while haptics are switched off).
    static void LightHaptic();
};

} // namespace Orvo::Utility

#pragma once
// The player's own switches, kept in the stored settings beside the level counter: sound and haptics
// (each 1 on, 0 off, on when never stored). The opponents switch is the stored one of the save system.

namespace Orvo {

class PlayerSettings {
public:
    static constexpr const char* soundKey = "sound";
    static constexpr const char* hapticsKey = "haptics";

    static bool Sound();
    static void SetSound(bool on);
    static bool Haptics();
    static void SetHaptics(bool on);
    /// Opponents play unless the stored opponents switch removes them.
    static bool Opponents();
    /// Flips the stored opponents switch (as the start panel's control does).
    static void ToggleOpponents();

    /// Hands the stored sound and haptics switches to the sound and haptic services.
    static void Apply();
};

} // namespace Orvo

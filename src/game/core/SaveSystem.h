#pragma once
// The two settings kept between runs: the level counter and the opponents switch.

namespace Orvo::Save {

class SaveSystem {
public:
    static constexpr const char* levelSave = "level";
    static constexpr const char* aiAvailable = "aiAvailable";

    /// Level counter from 0; 0 when never stored.
    static int Level();
    static void SetLevel(int value);
    /// Opponents switch: 1 removes the opponents. Stored modulo 2 (truncating), so adding 1 flips it.
    static int AIToggle();
    static void SetAIToggle(int value);
};

} // namespace Orvo::Save

#pragma once
// The two settings kept between runs: the level counter and the opponents switch.

namespace Orvo::Save {

class SaveSystem {
public:
    static constexpr const char* levelSave = "level";
    static constexpr const char* aiAvailable = "aiAvailable";

    /// Largest level counter kept (either sign): far beyond play, and far enough from the limits of int that
    /// a counter read from a hand-edited file can always be raised by one.
    static constexpr int maxLevel = 1'000'000'000;

    /// Level counter from 0; 0 when never stored. A stored value beyond ±maxLevel reads as that limit.
    static int Level();
    /// Stores the value, limited to ±maxLevel.
    static void SetLevel(int value);
    /// Opponents switch: 1 removes the opponents. Stored modulo 2 (truncating), so adding 1 flips it; a
    /// stored value that no setting gives (outside −1..1) reads as 0.
    static int AIToggle();
    static void SetAIToggle(int value);
};

} // namespace Orvo::Save

#pragma once
// Physics layer numbers used for casts, triggers and layer masks (mask bit = 1 << layer).

namespace Orvo::Utility {

struct Layers {
    static constexpr int wrapper = 6;        ///< posts
    static constexpr int character = 7;      ///< characters
    static constexpr int line = 8;           ///< rope colliders
    static constexpr int lineDetection = 9;  ///< rope detection triggers
    static constexpr int territoryEdge = 10; ///< reserved
    static constexpr int ground = 11;        ///< the ground plane
    static constexpr int areaMesh = 12;      ///< captured-area meshes

    static constexpr int Mask(int layer) { return 1 << layer; }
};

} // namespace Orvo::Utility

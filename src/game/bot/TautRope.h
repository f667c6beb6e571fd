#pragma once
// The rope a character drags as the autoplay bot predicts it: a taut line from its anchor that bends round
// each post its last straight stretch sweeps over, and comes off the last post again when the character
// swings back past it.

#include <span>
#include <vector>

#include "game/bot/BotGeometry.h"

namespace Orvo::Bot {

class TautRope {
public:
    /// A fresh rope at `anchor`; the storage of the last one is kept.
    void Start(Vec2 anchor) {
        points_.assign(1, anchor);
        turns_.assign(1, 0.0f);
    }

    /// The character moved from `from` to `to` (a short step) among `posts`.
    void Step(Vec2 from, Vec2 to, std::span<const Vec2> posts) {
        // Swung back past the last bend by more than a few degrees: the rope comes off that post.
        while (points_.size() >= 2) {
            const Vec2 f = points_.back(), e = points_[points_.size() - 2];
            const Vec2 in = f - e, onward = to - f;
            if (Cross(in, onward) * turns_.back() > -kUnwrapSine * in.Magnitude() * onward.Magnitude()) break;
            points_.pop_back();
            turns_.pop_back();
        }
        // The last straight stretch swept from `from` to `to`: it bends at the first post it met.
        const Vec2 f = points_.back();
        const float turn = Cross(from - f, to - f);
        float bestAngle = INFINITY;
        Vec2 bend{};
        for (Vec2 q : posts) {
            if ((q - f).SqrMagnitude() < 0.01f) continue;
            // Half-open at the start, so that a post the stretch lay on exactly is met once.
            if (!(Cross(from - f, q - f) * turn >= 0 && Cross(q - f, to - f) * turn > 0 &&
                  Cross(to - from, q - from) * turn > 0))
                continue;
            const float angle = std::atan2(std::abs(Cross(from - f, q - f)), Dot(from - f, q - f));
            if (angle < bestAngle) bestAngle = angle, bend = q;
        }
        if (bestAngle < INFINITY) points_.push_back(bend), turns_.push_back(turn > 0 ? 1.0f : -1.0f);
    }

    /// The anchor and the bends, in rope order.
    const std::vector<Vec2>& points() const { return points_; }

private:
    static constexpr float kUnwrapSine = 0.09f; ///< about 5 degrees

    std::vector<Vec2> points_;
    std::vector<float> turns_; ///< per point: the side its bend turns to (0 for the anchor)
};

} // namespace Orvo::Bot

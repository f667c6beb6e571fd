#pragma once
// A node animation: keyframed translation, rotation and scale channels, each aimed at a node by name. The
// glTF model loader fills these from a model's animations; an Animator plays them onto the transforms of that
// name.

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

struct AnimationChannel {
    enum class Path { Translation, Rotation, Scale };
    /// glTF's CUBICSPLINE keys are loaded as Linear with their values (tangents dropped).
    enum class Interpolation { Linear, Step };

    std::string node; ///< name of the target node: the animator's own object or one below it
    Path path = Path::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  ///< key times in seconds, ascending
    std::vector<float> values; ///< per key: x, y, z (translation, scale) or x, y, z, w (rotation), as in glTF

    /// Floats per key for this path.
    int Stride() const { return path == Path::Rotation ? 4 : 3; }
    /// Value at `seconds`; before the first key the first, after the last key the last.
    Vec3 SampleVec3(float seconds) const;
    /// Rotation at `seconds`, slerped the short way between keys.
    Quat SampleQuat(float seconds) const;
};

struct AnimationClip {
    std::string name;
    float duration = 0; ///< seconds; the last key time over all channels
    std::vector<AnimationChannel> channels;

    /// Sets `duration` from the channels' last keys.
    void RecalculateDuration();
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace rt

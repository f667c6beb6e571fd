#pragma once
// A sound held in memory: mono samples in −1..1 at a sample rate.

#include <memory>
#include <vector>

namespace rt {

struct SoundClip {
    std::vector<float> samples;
    int sampleRate = 48000; ///< samples per second

    double Seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

using SoundClipPtr = std::shared_ptr<const SoundClip>;

} // namespace rt

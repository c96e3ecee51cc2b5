// A sound: mono float samples in [-1, 1] at a sample rate of the clip's own, named so that recordings
// and the driver can tell clips apart. Clips are generated in code and shared (several sources, the
// backend's mixer) through AudioClipPtr; once shared they are never changed, which is what lets a real
// backend read them from its mixing thread without a lock.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kDefaultSampleRate = 44100;

    std::string name;
    int sampleRate = kDefaultSampleRate;
    std::vector<float> samples;  // mono, each in [-1, 1]

    size_t frames() const { return samples.size(); }
    // Length in seconds at the clip's own rate (pitch 1); 0 for an empty clip or a broken rate.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / static_cast<double>(sampleRate) : 0.0;
    }
    size_t bytes() const { return samples.size() * sizeof(float); }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

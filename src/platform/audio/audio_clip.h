// A sound: mono float samples in [-1, 1] at a sample rate of the clip's own, named so that recordings
// and the driver can tell clips apart. Clips are generated in code and shared (several sources, the
// backend's mixer) through AudioClipPtr; once shared they are never changed, which is what lets a real
// backend read them from its mixing thread without a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

struct AudioClip {
    static constexpr int kDefaultSampleRate = 44100;

    std::string name;
    int sampleRate = kDefaultSampleRate;
    std::vector<float> samples;  // mono, each in [-1, 1]; empty in a deferred clip until Samples()

    // A clip whose samples are made the first time something asks for them (a backend that mixes
    // it), so a start-up does not pay for music it does not play yet. Its length is known up front;
    // what `render` returns is cut or padded with silence to `frames`.
    static AudioClipPtr Deferred(std::string name, int sampleRate, size_t frames,
                                 std::function<std::vector<float>()> render);

    // The samples, rendered once for a deferred clip (safe from a mixing thread).
    const std::vector<float>& Samples() const;
    bool rendered() const { return !deferred_ || deferred_->done.load(std::memory_order_acquire); }

    size_t frames() const { return deferred_ ? deferred_->frames : samples.size(); }
    // Length in seconds at the clip's own rate (pitch 1); 0 for an empty clip or a broken rate.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / static_cast<double>(sampleRate) : 0.0;
    }
    size_t bytes() const { return frames() * sizeof(float); }

private:
    struct Pending {
        size_t frames = 0;
        std::function<std::vector<float>()> render;
        std::once_flag once;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<Pending> deferred_;
    mutable std::vector<float> lazy_;
};

}  // namespace engine

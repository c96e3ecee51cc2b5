/*
 * Builds clips whose samples are rendered on first request, then gives later callers the same
 * finished buffer.
 */
#include "platform/audio/audio_clip.h"

namespace engine {

AudioClipPtr AudioClip::Deferred(std::string name, int sampleRate, size_t frames,
                                 std::function<std::vector<float>()> render) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->deferred_ = std::make_shared<Pending>();
    clip->deferred_->frames = frames;
    clip->deferred_->render = std::move(render);
    return clip;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!deferred_) return samples;
    std::call_once(deferred_->once, [this] {
        std::vector<float> made = deferred_->render ? deferred_->render() : std::vector<float>{};
        // frames() and length() have already reported this count, so the buffer must match it: 100
        // rendered samples for 150 frames gain 50 zeros.
        made.resize(deferred_->frames, 0.0f);
        lazy_ = std::move(made);
        // Frees whatever the callback captured, since it will not run again.
        deferred_->render = nullptr;
        deferred_->done.store(true, std::memory_order_release);
    });
    return lazy_;
}

}  // namespace engine

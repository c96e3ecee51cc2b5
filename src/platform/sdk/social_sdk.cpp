/*
 * Completes initialisation at the next poll, once for however many Init calls came before it, and
 * passes events straight to the recorder.
 */
#include "platform/sdk/social_sdk.h"

#include "platform/core/engine.h"

namespace engine {

SocialSdk::SocialSdk(Engine& engine, SdkEventRecorder& recorder) : recorder_(recorder) {
    engine.AddHook(FramePhase::Poll, [this] { Poll(); });
}

void SocialSdk::Init(std::function<void()> onComplete) {
    if (onComplete) pendingCallbacks_.push_back(std::move(onComplete));
    initPending_ = true;
}

void SocialSdk::Poll() {
    if (!initPending_) return;
    initPending_ = false;
    initialized_ = true;
    // Moved out, with the flag already cleared, so a callback that calls Init again is queued for
    // the next poll.
    auto callbacks = std::move(pendingCallbacks_);
    pendingCallbacks_.clear();
    for (auto& cb : callbacks) cb();
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                            std::optional<EventParams> params) {
    recorder_.Add({"app", name, std::move(params), valueToSum});
}

}  // namespace engine

// Stand-in for the social network SDK: initialisation, app activation and analytics events. Like the
// real service it answers later, never inside the call that asked: Init completes on the next frame.
// It records every event handed to it. Login, pictures, invites and sharing come with social login.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sdk_events.h"

namespace engine {

class Engine;

class SocialSdk {
public:
    SocialSdk(Engine& engine, SdkEventRecorder& recorder);

    bool IsInitialized() const { return initialized_; }
    // Starts initialisation; `onComplete` runs on a later frame, once it has completed.
    void Init(std::function<void()> onComplete);
    void ActivateApp() { ++activations_; }
    int activations() const { return activations_; }
    // Events handed over before initialisation are accepted and recorded, as the real SDK queues them.
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, std::optional<EventParams> params);

private:
    void Poll();
    SdkEventRecorder& recorder_;
    bool initialized_ = false;
    bool initPending_ = false;
    int activations_ = 0;
    std::vector<std::function<void()>> pendingCallbacks_;
};

}  // namespace engine

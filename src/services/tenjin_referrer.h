// TenjinReferrer: connects the game to the install-attribution SDK and sends its custom events (match
// start and end, win or loss, ball bought, purchases). A kept single instance; senders test `instane`.
#pragma once

#include <string>

#include "platform/core/engine.h"

class TenjinReferrer : public engine::Component {
    HOOPS_COMPONENT(TenjinReferrer)
public:
    static engine::Ref<TenjinReferrer> instane;

    std::string apiKey;  // configured; never logged

    // Sends one event; a value of -1 means the event has none.
    void MethodCustomEvent(const std::string& name, int value);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void Connect();
};

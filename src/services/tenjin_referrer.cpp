/*
 * Holds one attribution connection across scenes: the first object to wake claims `instane`, and a
 * later one destroys itself. The session is opened at start and again on each resume.
 */
#include "services/tenjin_referrer.h"

#include "platform/sdk/attribution_sdk.h"

engine::Ref<TenjinReferrer> TenjinReferrer::instane;

void TenjinReferrer::Awake() {
    if (instane && instane.get() != this) {
        // Returning here keeps the duplicate from taking over `instane`.
        engine().DestroyImmediate(gameObject());
        return;
    }
    instane = this;
    engine().DontDestroyOnLoad(gameObject());
}

void TenjinReferrer::Start() { Connect(); }

void TenjinReferrer::OnApplicationPause(bool paused) {
    if (!paused) Connect();
}

void TenjinReferrer::Connect() {
    if (auto* sdk = engine().Get<engine::AttributionSdk>()) sdk->Instance(apiKey).Connect();
}

void TenjinReferrer::MethodCustomEvent(const std::string& name, int value) {
    if (auto* sdk = engine().Get<engine::AttributionSdk>()) {
        auto& session = sdk->Instance(apiKey);
        if (value == -1) {
            session.SendEvent(name);
        } else {
            session.SendEvent(name, std::to_string(value));
        }
    }
    // Written even without an SDK; the value is left out.
    engine().log().Write(name);
}

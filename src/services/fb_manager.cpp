/*
 * Sends the game's analytics events to the social SDK from one kept object, created on first use.
 * Init reports the app as active, initialising the SDK first if needed, and runs again at every
 * resume. The fixed Log operations build their parameters and pass through Send, which writes no
 * log line. The static sendEvent is a separate path that can merge extra parameters, sends only to
 * an initialised SDK and logs the event.
 */
#include "services/fb_manager.h"

#include <cstdio>
#include <set>

#include "platform/sdk/social_sdk.h"

engine::Ref<FBManager> FBManager::instance;

namespace {
// The integer and text cases are ruled out first, so the last get can only meet a double. Nine
// significant digits print 0.1 as "0.1".
std::string ValueText(const engine::EventParam& p) {
    if (auto* i = std::get_if<int32_t>(&p.value)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&p.value)) return *s;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", std::get<double>(p.value));
    return buf;
}
}  // namespace

FBManager* FBManager::Instance(engine::Engine& engine) {
    // Also true when an earlier object is gone and the handle reads empty; a new one is then made.
    if (!instance) {
        engine::GameObject* obj = engine.CreateObject("FBManager");
        instance = obj->AddComponent<FBManager>();
        engine.DontDestroyOnLoad(obj);
    }
    return instance.get();
}

void FBManager::Init() {
    auto* sdk = engine().Get<engine::SocialSdk>();
    if (!sdk) return;
    if (sdk->IsInitialized()) {
        sdk->ActivateApp();
    } else {
        // Activation waits for initialisation to finish. The callback captures the SDK pointer and
        // not this component, so it does not depend on the component's lifetime.
        sdk->Init([sdk] { sdk->ActivateApp(); });
    }
}

void FBManager::OnApplicationPause(bool paused) {
    // Only the return from a pause counts, and it reports the app as active again.
    if (!paused) Init();
}

bool FBManager::sendEvent(engine::Engine& engine, const std::string& name, const engine::EventParams& parameters,
                          const std::optional<engine::EventParams>& extra) {
    engine::EventParams toSend = parameters;
    if (extra) {
        std::set<std::string> keys;
        for (const auto& p : parameters) keys.insert(p.key);
        for (const auto& p : *extra) {
            // The set grows as extras are added, so it catches a key repeated within the extras as
            // well as one already in the parameters.
            if (!keys.insert(p.key).second) return false;  // duplicate key: nothing sent or written
            toSend.push_back(p);
        }
    }
    auto* sdk = engine.Get<engine::SocialSdk>();
    // An absent or uninitialised SDK skips only the sending; the line is still logged and the
    // result is still true.
    if (sdk && sdk->IsInitialized()) sdk->LogAppEvent(name, std::nullopt, std::move(toSend));
    std::string line = "____________" + name;
    // Lists the parameters without the extras: "Shot" with League 3 ends in "Shot:League_3". It
    // reads the caller's list because the merged one may have been moved away.
    for (const auto& p : parameters) line += ":" + p.key + "_" + ValueText(p);
    engine.log().Write(line);
    return true;
}

// Without a social SDK the event is dropped silently.
void FBManager::Send(const std::string& name, std::optional<engine::EventParams> params, std::optional<double> valueToSum) {
    if (auto* sdk = engine().Get<engine::SocialSdk>()) sdk->LogAppEvent(name, valueToSum, std::move(params));
}

// The court operations receive the ball and the score but send only the league (and the bag type).
void FBManager::LogCareerStartedEvent(int league, int) { Send("CourtStarted", engine::EventParams{{"League", league}}); }
void FBManager::LogCareerCompleteEvent(int league, int, int, int chest) {
    Send("CourtComplete", engine::EventParams{{"League", league}, {"ChestId", chest}});
}
void FBManager::LogCareerFailEvent(int league, int, int) { Send("CourtLose", engine::EventParams{{"League", league}}); }
void FBManager::LogPracticeStartedEvent(int ball) { Send("PracticeStarted", engine::EventParams{{"BallNumber", ball}}); }
void FBManager::LogPracticeCompleteEvent(int ball, int score) {
    Send("PracticeComplete", engine::EventParams{{"BallNumber", ball}, {"Score", score}});
}
void FBManager::LogBallBoughtEvent(int ball) { Send("BallUnlock", engine::EventParams{{"BallId", ball}}); }
void FBManager::LogDailyBonusCollectedEvent() { Send("DailyBonusCollected", std::nullopt); }
void FBManager::LogHourlyBonusCollectedEvent() { Send("HourlyBonusCollected", std::nullopt); }
void FBManager::LogInterstitialShownEvent(const std::string& from) {
    Send("InterstitialShown", engine::EventParams{{"From", from}});
}
void FBManager::LogRewardedAdRewardEvent(const std::string& from) {
    Send("RewardedAdReward", engine::EventParams{{"From", from}});
}
// The price travels as the event's value to sum, not as a parameter; the currency parameter gives
// its unit.
void FBManager::LogAddedToCartEvent(const std::string& description, const std::string& contentId,
                                    const std::string& contentType, const std::string& currency, float price) {
    Send("fb_mobile_add_to_cart",
         engine::EventParams{{"fb_description", description},
                             {"fb_content_id", contentId},
                             {"fb_content_type", contentType},
                             {"fb_currency", currency}},
         static_cast<double>(price));
}

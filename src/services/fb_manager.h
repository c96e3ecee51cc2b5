// FBManager: the game's one analytics sender. App events go to the social network's analytics
// through its SDK, either through the generic `sendEvent` (any name, with a debug line) or through the
// typed operations with fixed names and parameter keys. The sender lives on a kept object of its own,
// "FBManager", created on first use.
#pragma once

#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/sdk_events.h"

class FBManager : public engine::Component {
    HOOPS_COMPONENT(FBManager)
public:
    static engine::Ref<FBManager> instance;
    // The sender; creates it (again) when it is missing.
    static FBManager* Instance(engine::Engine& engine);

    void Init();

    // Sends `name` with `parameters` (and, when given, the pairs of `extra` after them). A key in both
    // sets fails the call before anything is sent or written; returns false then.
    static bool sendEvent(engine::Engine& engine, const std::string& name, const engine::EventParams& parameters,
                          const std::optional<engine::EventParams>& extra = std::nullopt);

    void LogCareerStartedEvent(int league, int ball);
    void LogCareerCompleteEvent(int league, int ball, int score, int chest);
    void LogCareerFailEvent(int league, int ball, int score);
    void LogPracticeStartedEvent(int ball);
    void LogPracticeCompleteEvent(int ball, int score);
    void LogBallBoughtEvent(int ball);
    void LogDailyBonusCollectedEvent();
    void LogHourlyBonusCollectedEvent();
    void LogInterstitialShownEvent(const std::string& from);
    void LogRewardedAdRewardEvent(const std::string& from);
    void LogAddedToCartEvent(const std::string& description, const std::string& contentId,
                             const std::string& contentType, const std::string& currency, float price);

    void OnApplicationPause(bool paused) override;

private:
    void Send(const std::string& name, std::optional<engine::EventParams> params, std::optional<double> valueToSum = {});
};

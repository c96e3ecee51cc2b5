// The settings a person may change, read from data/config.json (or the file given with --config):
// one flat JSON object whose keys are the names of the configured fields.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

struct GameConfig {
    std::string serverURL;
    bool isFBConnected = false;
    bool FBFirstLogin = false;
    bool unlockAll = false;
    bool clearStoredKeys = false;
    int32_t DailyBonus = 3000;
    int32_t HourlyBonus = 250;
    int32_t RewardedVideoBonus = 50;
    int32_t ShortAdBonus = 100;
    std::string graphURL;
    std::string apiKey;
    // Ads: the direct back-end's ad-unit ids, the banner, the master switch, the back-end (0 the
    // direct ads SDK, 1 the ad-mediation SDK) and the mediation SDK's application key.
    std::string bannerAndroid;
    std::string interAnroid;
    std::string rewardAndroid;
    bool useBanner = false;
    bool isOnTop = false;
    bool blockAds = false;
    int32_t typeAd = 0;
    std::string idIron;
};

// The settings, or one message naming the file and the fault.
std::variant<GameConfig, std::string> LoadConfig(const std::string& path);
// The same rules on a text already in memory (`source` names it in messages).
std::variant<GameConfig, std::string> ParseConfig(std::string_view text, const std::string& source);

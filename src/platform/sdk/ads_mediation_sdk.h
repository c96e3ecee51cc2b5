// Stand-in for the ad-mediation SDK: initialised with the application key and the ad units the game
// uses ("rewardedvideo", "interstitial", "banner"), it loads rewarded videos by itself (once the unit
// is initialised and again after every show), interstitials and the banner when asked. It is told when
// the application is paused and resumed, and can validate its integration (a log line). Loads finish
// on the next frame; an ad shown stays on screen until it is answered (see ads_sdk.h).
//
// A failed rewarded-video load is not retried by the SDK: it reports it, and the next Init naming
// "rewardedvideo" loads again.
//
// Recorded calls: "validate", "init UNIT[,UNIT...]", "show rewarded", "load interstitial",
// "show interstitial", "load banner SIZE top|bottom", "hide banner", "destroy banner",
// "pause true|false". The application key is kept for tests to read, never recorded or logged.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/ads_sdk.h"

namespace engine {

// The placement of a rewarded video: where it was configured to show and what it rewards.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int32_t rewardAmount = 0;
};

struct AdError {
    int32_t code = 0;
    std::string description;
};

class MediationAdsSdk : public AdSdkStandIn {
public:
    static constexpr const char* kRewardedUnit = "rewardedvideo";
    static constexpr const char* kInterstitialUnit = "interstitial";
    static constexpr const char* kBannerUnit = "banner";

    explicit MediationAdsSdk(Engine& engine);

    // Initialises the ad units named; naming one again is harmless. Naming "rewardedvideo" starts a
    // video load when none is ready or loading.
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void ValidateIntegration();

    bool IsRewardedVideoAvailable() const { return rewardedAvailable_; }
    void ShowRewardedVideo();

    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    void ShowInterstitial();

    // `size` as the SDK names it ("BANNER"); the banner shows once loaded, unless hidden.
    void LoadBanner(const std::string& size, AdPosition position);
    void HideBanner();
    void DestroyBanner();
    bool bannerVisible() const { return bannerLoaded_ && !bannerHidden_; }

    void OnApplicationPause(bool paused);
    bool applicationPaused() const { return paused_; }

    const std::string& appKey() const { return appKey_; }
    bool initialized(const std::string& adUnit) const { return units_.contains(adUnit); }

    AdEvent<> InterstitialClosed;
    AdEvent<const AdError&> InterstitialLoadFailed;
    AdEvent<const AdError&> InterstitialShowFailed;
    AdEvent<> RewardedVideoClosed;
    AdEvent<const AdPlacement&> RewardedVideoRewarded;
    AdEvent<const AdError&> RewardedVideoShowFailed;
    AdEvent<const AdError&> RewardedVideoLoadFailed;

private:
    void LoadRewardedVideo();

    std::string appKey_;
    std::set<std::string> units_;
    bool rewardedAvailable_ = false;
    bool rewardedLoading_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    bool bannerLoaded_ = false;
    bool bannerHidden_ = false;
    uint64_t banner_ = 0;  // the banner load in progress; a destroyed banner's load is dropped
    bool paused_ = false;
};

}  // namespace engine

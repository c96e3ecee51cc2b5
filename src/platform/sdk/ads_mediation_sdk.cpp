/*
 * Turns the game's ad calls into loads and shows on the shared base class, whose queued callbacks
 * update the flags here and raise the events in later frames. Init comes first: loads for a unit
 * it has not named are ignored or reported as failed. Each show spends a loaded ad; a rewarded one
 * is replaced when the show ends, while an interstitial waits for another load call.
 */
#include "platform/sdk/ads_mediation_sdk.h"

namespace engine {

namespace {
constexpr int32_t kNoFill = 1;
constexpr int32_t kNotReady = 2;
constexpr int32_t kNotInitialised = 3;
}  // namespace

MediationAdsSdk::MediationAdsSdk(Engine& engine) : AdSdkStandIn(engine, "Ad mediation SDK") {}

void MediationAdsSdk::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    std::string units;
    for (const auto& u : adUnits) units += (units.empty() ? "" : ",") + u;
    Record("init " + units);
    // The call is recorded even with an empty key, but no unit is added then, so earlier units and
    // the earlier key stay as they were.
    if (appKey.empty()) {
        WriteLog("init without an application key: ignored");
        return;
    }
    appKey_ = appKey;
    for (const auto& u : adUnits) {
        if (u != kRewardedUnit && u != kInterstitialUnit && u != kBannerUnit) {
            WriteLog("unknown ad unit \"" + u + "\": ignored");
            continue;
        }
        // Inserted before the load starts, because LoadRewardedVideo returns at once when the unit
        // is missing from this set.
        units_.insert(u);
        if (u == kRewardedUnit) LoadRewardedVideo();
    }
}

void MediationAdsSdk::ValidateIntegration() {
    Record("validate");
    WriteLog("integration validated: stand-in SDK, no network adapters needed");
}

void MediationAdsSdk::LoadRewardedVideo() {
    if (rewardedAvailable_ || rewardedLoading_ || !units_.contains(kRewardedUnit)) return;
    rewardedLoading_ = true;
    StartLoad(AdFormat::Rewarded, [this](bool loaded) {
        // Cleared before the event is raised, so a failure handler that calls Init can start a
        // fresh load.
        rewardedLoading_ = false;
        if (loaded) {
            rewardedAvailable_ = true;
        } else {
            RewardedVideoLoadFailed.Raise(AdError{kNoFill, "no fill"});
        }
    });
}

void MediationAdsSdk::ShowRewardedVideo() {
    Record("show rewarded");
    auto onReport = [this](ShowReport report) {
        switch (report) {
            case ShowReport::Rewarded:
                RewardedVideoRewarded.Raise(AdPlacement{"DefaultRewardedVideo", "Virtual Item", 1});
                break;
            case ShowReport::Closed:
                // Loading first sets the loading flag, so a handler that calls Init starts no
                // second load.
                LoadRewardedVideo();  // the SDK keeps a video ready by itself
                RewardedVideoClosed.Raise();
                break;
            case ShowReport::FailedToShow:
                LoadRewardedVideo();
                RewardedVideoShowFailed.Raise(AdError{kNotReady, "the video could not be shown"});
                break;
        }
    };
    if (!rewardedAvailable_) {
        FailShow(onReport);
        return;
    }
    // Spent before the show begins: a second call in the same frame goes to FailShow, and a show
    // refused because another ad is up still uses the video.
    rewardedAvailable_ = false;
    BeginShow(AdFormat::Rewarded, onReport);
}

void MediationAdsSdk::LoadInterstitial() {
    Record("load interstitial");
    if (!units_.contains(kInterstitialUnit)) {
        Later([this] {
            InterstitialLoadFailed.Raise(AdError{kNotInitialised, "the interstitial unit is not initialised"});
        });
        return;
    }
    // A repeated call raises no event of its own; only the load already started can report a
    // failure.
    if (interstitialReady_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    StartLoad(AdFormat::Interstitial, [this](bool loaded) {
        interstitialLoading_ = false;
        if (loaded) {
            interstitialReady_ = true;
        } else {
            InterstitialLoadFailed.Raise(AdError{kNoFill, "no fill"});
        }
    });
}

void MediationAdsSdk::ShowInterstitial() {
    Record("show interstitial");
    auto onReport = [this](ShowReport report) {
        if (report == ShowReport::FailedToShow) {
            InterstitialShowFailed.Raise(AdError{kNotReady, "the interstitial could not be shown"});
        } else {
            InterstitialClosed.Raise();
        }
    };
    if (!interstitialReady_) {
        FailShow(onReport);
        return;
    }
    interstitialReady_ = false;
    BeginShow(AdFormat::Interstitial, onReport);
}

void MediationAdsSdk::LoadBanner(const std::string& size, AdPosition position) {
    Record("load banner " + size + " " + AdPositionName(position));
    if (!units_.contains(kBannerUnit)) {
        WriteLog("banner load before the banner unit was initialised: ignored");
        return;
    }
    bannerHidden_ = false;
    // The first load takes number 1; a destroy before it finishes moves the counter to 2, so its
    // result no longer matches and is dropped.
    const uint64_t load = ++banner_;
    StartLoad(AdFormat::Banner, [this, load](bool loaded) {
        if (load == banner_ && loaded) bannerLoaded_ = true;
    });
}

void MediationAdsSdk::HideBanner() {
    Record("hide banner");
    bannerHidden_ = true;
}

void MediationAdsSdk::DestroyBanner() {
    Record("destroy banner");
    ++banner_;
    bannerLoaded_ = false;
}

void MediationAdsSdk::OnApplicationPause(bool paused) {
    Record(paused ? "pause true" : "pause false");
    paused_ = paused;
}

}  // namespace engine

// AdController: the game's ad service. Interstitials between screens, rewarded videos that pay free
// cash, and an optional banner, through one of two ad back-ends: the direct ads SDK (`admob`) or the
// ad-mediation SDK (`iron`), chosen by the configured `typeAd`. A kept single instance: a later copy
// destroys its own object when it is created.
//
// One ad of each kind is kept loading or ready: loads start at the first frame and again after every
// show, close and failure; a failed load is tried again after a growing pause (1 s, doubling up to
// 64 s of real time). A rewarded video freezes the game (time scale 0) from its show until its first
// report (rewarded, closed or failed to show), or until 60 s of real time have passed with no report
// at all, so a silent SDK never leaves the game frozen. Interstitials never touch the time scale.
// A reward is paid by FreeCashController::CollectVideoBonus, 0.5 s of game time after the report,
// through the delayed call "GrantVideoReward".
//
// `blockAds` makes every operation return at once except the two availability queries.
#pragma once

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "platform/sdk/ads_mediation_sdk.h"

enum class AdNetwork { admob = 0, iron = 1 };

class AdController : public engine::Component {
    HOOPS_COMPONENT(AdController)
public:
    static engine::Ref<AdController> instance;

    static constexpr double kGrantDelay = 0.5;            // game time, reward report to payment
    static constexpr double kRewardedShowTimeout = 60.0;  // real time without any report
    static constexpr double kFirstRetryDelay = 1.0;       // real time; doubles at every failure
    static constexpr double kMaxRetryDelay = 64.0;

    // Configured (set by the start-up scene builder from the settings).
    std::string bannerAndroid;  // direct back-end ad-unit ids
    std::string interAnroid;
    std::string rewardAndroid;
    bool isOnTop = false;    // the banner sits at the top of the screen, else at the bottom
    bool useBanner = false;  // create a banner at start
    bool blockAds = false;   // master switch: nothing is loaded, shown, hidden or removed
    AdNetwork typeAd = AdNetwork::admob;
    std::string idIron;      // the mediation SDK's application key; never logged

    // The active ad-unit ids, copied from the configured ones when the component is created.
    std::string bannerId;
    std::string interId;
    std::string rewardId;

    // Direct back-end objects. The rewarded-video object is the SDK's own shared one (it lives as
    // long as the SDK), set by the first rewarded-video load.
    engine::DirectAdsSdk::RewardedVideo* rewardBasedVideo = nullptr;
    std::shared_ptr<engine::DirectAdsSdk::Banner> bannerView;
    std::shared_ptr<engine::DirectAdsSdk::Interstitial> interstitial;

    // Shows an interstitial if one is ready, else starts loading one.
    void showInterstitial();
    // Shows a rewarded video if one is ready and freezes the game, else starts loading one.
    void showRewardVideo();
    // Whether a rewarded video is ready (not tested against blockAds).
    bool HaveRewardVideo() const;
    // Whether an interstitial is ready (not tested against blockAds).
    bool CheckHaveInterAds() const;
    void loadRewardVideo();
    void loadInterstitial();
    // Creates and loads the banner unless blocked or ad removal was bought ("RemoveAd" stored non-zero).
    void showBannerAd();
    void hideBannerAd();
    void removeBannerAd();
    // Pays a watched video through the last free-cash bar that started; nothing when none has.
    void GrantVideoReward();

    // Whether a rewarded video this component showed froze the game and has not reported yet.
    bool rewardedShowing() const { return rewardedShowing_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::DirectAdsSdk* Direct() const;
    engine::MediationAdsSdk* Mediation() const;
    void AttachMediationHandlers();
    void AttachRewardedHandlers();
    void AttachInterstitialHandlers();

    // Reports of a rewarded video, whichever back-end sent them.
    void OnVideoRewarded();
    void OnVideoEnded();  // closed or failed to show
    void OnVideoTimedOut();
    void UnfreezeAfterVideo();
    void OnInterstitialEnded();  // closed or failed to show

    // A failed load of `format` is tried again after the next back-off pause. A show of that kind
    // proves a load went through and starts the pauses from the first again.
    void RetryLoadLater(engine::AdFormat format);

    bool rewardedShowing_ = false;
    double rewardedRetryDelay_ = kFirstRetryDelay;
    double interstitialRetryDelay_ = kFirstRetryDelay;
};

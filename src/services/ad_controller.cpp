/*
 * Runs the load, show and report cycle of the ads on whichever back-end typeAd selects. Waking
 * settles the single instance and the back-end's handlers or ids, and the first frame starts the
 * loads. From then on the SDK's reports drive the work: a close or a failed show loads the next
 * ad, a failed load schedules a retry, and a reward also schedules the payment. The freeze flag,
 * the time scale and the show timeout belong together and are undone in one place,
 * UnfreezeAfterVideo. Delayed calls are found again by name, so scheduling, cancelling and the
 * pending test must use the same constant.
 */
#include "services/ad_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/store/key_value_store.h"
#include "rewards/free_cash_controller.h"

engine::Ref<AdController> AdController::instance;

namespace {

constexpr const char* kGrant = "GrantVideoReward";
constexpr const char* kShowTimeout = "RewardedShowTimeout";
// Each ad kind has its own retry name, so a pending video retry never holds back an interstitial
// retry.
constexpr const char* kRetryRewarded = "RetryRewardVideoLoad";
constexpr const char* kRetryInterstitial = "RetryInterstitialLoad";
// Stored by the purchase of ad removal; it stops only the banner.
constexpr const char* kRemoveAdKey = "RemoveAd";

// Whole amounts print without a decimal point, so 10.0 gives "10"; the rest go through %g with six
// significant digits, so 0.5 gives "0.5". The 1e15 limit keeps the whole form well inside the
// 32-byte buffer, and infinities and NaN take the %g branch.
std::string AmountText(double amount) {
    char buf[32];
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    } else {
        std::snprintf(buf, sizeof buf, "%g", amount);
    }
    return buf;
}

engine::AdPosition BannerPosition(bool onTop) { return onTop ? engine::AdPosition::Top : engine::AdPosition::Bottom; }

}  // namespace

// The SDK is looked up at each use and a missing one is logged, so a caller must test the result
// for null before using it.
engine::DirectAdsSdk* AdController::Direct() const {
    auto* sdk = engine().Get<engine::DirectAdsSdk>();
    if (!sdk) engine().log().Write("AdController: no direct ads SDK");
    return sdk;
}

engine::MediationAdsSdk* AdController::Mediation() const {
    auto* sdk = engine().Get<engine::MediationAdsSdk>();
    if (!sdk) engine().log().Write("AdController: no ad-mediation SDK");
    return sdk;
}

// ---- lifetime

void AdController::Awake() {
    // A later copy leaves before it takes over the instance, copies ids or attaches handlers, so
    // the kept service stays as it was.
    if (instance && instance.get() != this) {
        engine().DestroyImmediate(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
    if (typeAd == AdNetwork::iron) {
        if (auto* sdk = Mediation()) {
            sdk->ValidateIntegration();
            // The mediation events sit on the SDK itself, so attaching them once here is enough;
            // the direct back-end's events sit on ad objects and are attached at every load.
            AttachMediationHandlers();
        }
    } else {
        bannerId = bannerAndroid;
        interId = interAnroid;
        rewardId = rewardAndroid;
    }
}

void AdController::Start() {
    loadRewardVideo();
    loadInterstitial();
    if (useBanner) showBannerAd();
}

void AdController::OnDestroy() {
    // The SDKs outlive this component: nothing of ours may stay attached to them.
    if (auto* sdk = engine().Get<engine::MediationAdsSdk>()) {
        // Handlers are removed by their owner, so a duplicate destroyed while waking takes none of
        // the kept instance's handlers with it.
        sdk->InterstitialClosed.Detach(this);
        sdk->InterstitialLoadFailed.Detach(this);
        sdk->InterstitialShowFailed.Detach(this);
        sdk->RewardedVideoClosed.Detach(this);
        sdk->RewardedVideoRewarded.Detach(this);
        sdk->RewardedVideoShowFailed.Detach(this);
        sdk->RewardedVideoLoadFailed.Detach(this);
    }
    if (rewardBasedVideo) {
        rewardBasedVideo->OnAdRewarded.Detach(this);
        rewardBasedVideo->OnAdClosed.Detach(this);
        rewardBasedVideo->OnAdFailedToLoad.Detach(this);
        rewardBasedVideo->OnAdFailedToShow.Detach(this);
    }
    if (interstitial) {
        interstitial->OnAdClosed.Detach(this);
        interstitial->OnAdFailedToLoad.Detach(this);
        interstitial->OnAdFailedToShow.Detach(this);
    }
    // The time scale belongs to the engine and would stay at 0 after this component is gone.
    if (rewardedShowing_) UnfreezeAfterVideo();
}

// ---- handlers

void AdController::AttachMediationHandlers() {
    auto* sdk = engine().Get<engine::MediationAdsSdk>();
    if (!sdk) return;
    // Attaching replaces what this component attached before, so each handler is attached once.
    sdk->InterstitialClosed.Attach(this, [this] { OnInterstitialEnded(); });
    sdk->InterstitialShowFailed.Attach(this, [this](const engine::AdError&) { OnInterstitialEnded(); });
    sdk->InterstitialLoadFailed.Attach(this, [this](const engine::AdError&) {
        RetryLoadLater(engine::AdFormat::Interstitial);
    });
    sdk->RewardedVideoClosed.Attach(this, [this] { OnVideoEnded(); });
    sdk->RewardedVideoRewarded.Attach(this, [this](const engine::AdPlacement&) { OnVideoRewarded(); });
    sdk->RewardedVideoShowFailed.Attach(this, [this](const engine::AdError&) { OnVideoEnded(); });
    sdk->RewardedVideoLoadFailed.Attach(this, [this](const engine::AdError&) {
        RetryLoadLater(engine::AdFormat::Rewarded);
    });
}

void AdController::AttachRewardedHandlers() {
    if (!rewardBasedVideo) return;
    // The reported amount and type are only logged; the payment takes neither.
    rewardBasedVideo->OnAdRewarded.Attach(this, [this](const std::string& type, double amount) {
        engine().log().Write("User rewarded with: " + AmountText(amount) + " " + type);
        OnVideoRewarded();
    });
    rewardBasedVideo->OnAdClosed.Attach(this, [this] { OnVideoEnded(); });
    rewardBasedVideo->OnAdFailedToShow.Attach(this, [this](const std::string&) { OnVideoEnded(); });
    rewardBasedVideo->OnAdFailedToLoad.Attach(this, [this](const std::string&) {
        RetryLoadLater(engine::AdFormat::Rewarded);
    });
}

void AdController::AttachInterstitialHandlers() {
    if (!interstitial) return;
    interstitial->OnAdClosed.Attach(this, [this] { OnInterstitialEnded(); });
    interstitial->OnAdFailedToShow.Attach(this, [this](const std::string&) { OnInterstitialEnded(); });
    interstitial->OnAdFailedToLoad.Attach(this, [this](const std::string&) {
        RetryLoadLater(engine::AdFormat::Interstitial);
    });
}

void AdController::OnVideoRewarded() {
    // Unfreezing has to come with the report: the payment below waits in game time, which does not
    // advance while the time scale is 0.
    UnfreezeAfterVideo();
    loadRewardVideo();
    // Two reports within the wait pay once.
    CancelInvoke(kGrant);
    Invoke(kGrant, kGrantDelay, [this] { GrantVideoReward(); });
}

// A close that follows a reward finds the freeze already undone and leaves the pending payment
// alone, so closing the video does not lose the reward.
void AdController::OnVideoEnded() {
    UnfreezeAfterVideo();
    loadRewardVideo();
}

// The handlers stay attached after the timeout, so a reward reported later than that is still
// paid.
void AdController::OnVideoTimedOut() {
    engine().log().Write("AdController: the rewarded video reported nothing for 60 s; the game goes on");
    UnfreezeAfterVideo();
    loadRewardVideo();
}

void AdController::UnfreezeAfterVideo() {
    CancelInvoke(kShowTimeout);
    // Only a video this component froze the game for sets the time scale back: a report that comes
    // late, or for a video shown by anyone else, leaves the pause dialog's freeze alone.
    if (!rewardedShowing_) return;
    // Lowered with the first report, so a second report for the same video cannot touch a freeze
    // set by something else in the meantime.
    rewardedShowing_ = false;
    engine().time().timeScale = 1;
}

void AdController::OnInterstitialEnded() { loadInterstitial(); }

void AdController::RetryLoadLater(engine::AdFormat format) {
    const bool rewarded = format == engine::AdFormat::Rewarded;
    const char* name = rewarded ? kRetryRewarded : kRetryInterstitial;
    // A reference to the member, so the doubling at the end lasts until the next failure of the
    // same ad kind.
    double& delay = rewarded ? rewardedRetryDelay_ : interstitialRetryDelay_;
    if (IsInvoking(name)) return;  // one retry pending at a time
    engine().log().Write(std::string("AdController: ") + engine::AdFormatName(format) +
                         " ad failed to load; trying again in " + AmountText(delay) + " s");
    // Real time lets the retry run while the game is frozen. The lambda copies only the ad kind,
    // because the local reference is gone by the time it runs.
    Invoke(
        name, delay,
        [this, rewarded] {
            if (rewarded) {
                loadRewardVideo();
            } else {
                loadInterstitial();
            }
        },
        engine::TimeMode::Real);
    // Doubled after the wait is scheduled, so successive failures wait 1, 2, 4, 8, 16, 32 and 64
    // s, then 64 s each time. A failure that arrives while a retry is pending returns earlier and
    // does not lengthen the pause.
    delay = std::min(delay * 2, kMaxRetryDelay);
}

// ---- operations

void AdController::loadRewardVideo() {
    if (blockAds) return;
    if (typeAd == AdNetwork::iron) {
        // The mediation SDK loads videos by itself once the unit is initialised.
        if (auto* sdk = Mediation()) sdk->Init(idIron, {engine::MediationAdsSdk::kRewardedUnit});
        return;
    }
    auto* sdk = Direct();
    if (!sdk) return;
    rewardBasedVideo = &sdk->RewardBasedVideo();
    // Attached before the request, so that a failure reported at once still reaches the retry.
    AttachRewardedHandlers();
    rewardBasedVideo->LoadAd(engine::AdRequest{}, rewardId);
}

void AdController::loadInterstitial() {
    if (blockAds) return;
    if (typeAd == AdNetwork::iron) {
        if (auto* sdk = Mediation()) {
            sdk->Init(idIron, {engine::MediationAdsSdk::kInterstitialUnit});
            // Unlike videos, interstitials are requested explicitly, so this call is needed for
            // every new one.
            sdk->LoadInterstitial();
        }
        return;
    }
    auto* sdk = Direct();
    if (!sdk) return;
    // The old object goes first: a dropped object would keep its handlers and its ad.
    if (interstitial) interstitial->Destroy();
    // Every load makes a new object without handlers, which is why they are attached again before
    // the request.
    interstitial = sdk->CreateInterstitial(interId);
    AttachInterstitialHandlers();
    interstitial->LoadAd(engine::AdRequest{});
}

void AdController::showBannerAd() {
    if (blockAds) return;
    // A missing store or an unset key reads as not bought, and the banner is created.
    if (auto* store = engine().Get<engine::KeyValueStore>(); store && store->GetInt(kRemoveAdKey, 0) != 0) return;
    if (typeAd == AdNetwork::iron) {
        if (auto* sdk = Mediation()) {
            sdk->Init(idIron, {engine::MediationAdsSdk::kBannerUnit});
            sdk->LoadBanner("BANNER", BannerPosition(isOnTop));
        }
        return;
    }
    auto* sdk = Direct();
    if (!sdk) return;
    // A repeated call replaces the banner instead of leaving the earlier one beside it.
    if (bannerView) bannerView->Destroy();
    bannerView = sdk->CreateBanner(bannerId, engine::BannerSize::SmartBanner, BannerPosition(isOnTop));
    bannerView->LoadAd(engine::AdRequest{});
}

void AdController::hideBannerAd() {
    if (blockAds) return;
    if (typeAd == AdNetwork::iron) {
        if (auto* sdk = Mediation()) sdk->HideBanner();
    } else if (bannerView) {
        bannerView->Hide();
    }
}

void AdController::removeBannerAd() {
    if (blockAds) return;
    if (typeAd == AdNetwork::iron) {
        if (auto* sdk = Mediation()) sdk->DestroyBanner();
    } else if (bannerView) {
        bannerView->Destroy();
        // Cleared so that a later hide or remove finds no banner and does nothing; hiding, by
        // contrast, keeps the object.
        bannerView.reset();
    }
}

void AdController::showInterstitial() {
    if (blockAds) return;
    if (typeAd == AdNetwork::iron) {
        auto* sdk = Mediation();
        if (!sdk) return;
        // With no ad ready the call only starts a load; the ad that arrives waits for the next
        // call.
        if (!sdk->IsInterstitialReady()) {
            loadInterstitial();
            return;
        }
        sdk->ShowInterstitial();
    } else {
        if (!interstitial || !interstitial->IsLoaded()) {
            loadInterstitial();
            return;
        }
        AttachInterstitialHandlers();
        interstitial->Show();
    }
    // Reached only after a ready ad was shown; the early returns above keep the grown pause.
    interstitialRetryDelay_ = kFirstRetryDelay;
}

void AdController::showRewardVideo() {
    if (blockAds) return;
    // Resolved before anything is frozen, so a missing SDK returns with the game still running,
    // and the show below needs no second check.
    engine::MediationAdsSdk* mediation = nullptr;
    if (typeAd == AdNetwork::iron) {
        mediation = Mediation();
        if (!mediation) return;
    }
    // Without a ready video nothing is frozen, since no report would come to undo it.
    if (!HaveRewardVideo()) {
        loadRewardVideo();
        return;
    }
    rewardedRetryDelay_ = kFirstRetryDelay;
    // The game stands still while the video plays, until its first report, or until the SDK has been
    // silent for a minute of real time. Frozen before the show, so even a report that came at once
    // would find the freeze to undo.
    engine().time().timeScale = 0;
    rewardedShowing_ = true;
    // A timeout left from an earlier show would cut this video's 60 s short. The new one runs in
    // real time because a game-time delay would never end at time scale 0.
    CancelInvoke(kShowTimeout);
    Invoke(kShowTimeout, kRewardedShowTimeout, [this] { OnVideoTimedOut(); }, engine::TimeMode::Real);
    if (mediation) {
        mediation->ShowRewardedVideo();
    } else {
        AttachRewardedHandlers();
        // The readiness test above has already proved this pointer non-null.
        rewardBasedVideo->Show();
    }
}

bool AdController::HaveRewardVideo() const {
    if (typeAd == AdNetwork::iron) {
        // Asked directly rather than through Mediation(), so frequent availability queries do not
        // fill the log when the SDK is absent.
        auto* sdk = engine().Get<engine::MediationAdsSdk>();
        return sdk && sdk->IsRewardedVideoAvailable();
    }
    return rewardBasedVideo && rewardBasedVideo->IsLoaded();
}

bool AdController::CheckHaveInterAds() const {
    if (typeAd == AdNetwork::iron) {
        auto* sdk = engine().Get<engine::MediationAdsSdk>();
        return sdk && sdk->IsInterstitialReady();
    }
    return interstitial && interstitial->IsLoaded();
}

void AdController::GrantVideoReward() {
    // The bar is looked up when the payment falls due, so a bar that started during the
    // half-second wait receives it.
    if (auto* bar = FreeCashController::instance.get()) {
        bar->CollectVideoBonus();
    } else {
        engine().log().Write("GrantVideoReward: no free-cash bar has started; the video is not paid");
    }
}

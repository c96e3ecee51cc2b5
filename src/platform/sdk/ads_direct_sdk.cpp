#include "platform/sdk/ads_direct_sdk.h"

namespace engine {

DirectAdsSdk::DirectAdsSdk(Engine& engine) : AdSdkStandIn(engine, "Direct ads SDK") {}

// ---- the shared rewarded video

void DirectAdsSdk::RewardedVideo::LoadAd(const AdRequest&, const std::string& unitId) {
    sdk_.Record("load rewarded " + unitId);
    // Each load takes its own number: if a second LoadAd comes before the first reports, load_ is
    // 2, the report carrying 1 is dropped and only the second counts.
    const uint64_t load = ++load_;
    sdk_.StartLoad(AdFormat::Rewarded, [this, load](bool loaded) {
        if (load != load_) return;  // a newer load replaced this one
        if (loaded) {
            loaded_ = true;
        } else {
            OnAdFailedToLoad.Raise("no fill");
        }
    });
}

void DirectAdsSdk::RewardedVideo::Show() {
    sdk_.Record("show rewarded");
    // The shared object outlives every report: it lives as long as the SDK.
    auto onReport = [this](ShowReport report) {
        switch (report) {
            case ShowReport::Rewarded: OnAdRewarded.Raise(kRewardType, kRewardAmount); break;
            case ShowReport::Closed: OnAdClosed.Raise(); break;
            case ShowReport::FailedToShow: OnAdFailedToShow.Raise("the video could not be shown"); break;
        }
    };
    if (!loaded_) {
        sdk_.FailShow(onReport);
        return;
    }
    // Cleared before the show begins, so a Show called from one of its event handlers finds no
    // video unless another load has succeeded meanwhile.
    loaded_ = false;  // a video plays once
    sdk_.BeginShow(AdFormat::Rewarded, onReport);
}

// ---- interstitials

std::shared_ptr<DirectAdsSdk::Interstitial> DirectAdsSdk::CreateInterstitial(const std::string& unitId) {
    Record("create interstitial " + unitId);
    return std::make_shared<Interstitial>(*this, unitId);
}

// Callers check this before Record, so a call on a destroyed interstitial reaches the log but not
// the record.
bool DirectAdsSdk::Interstitial::Usable(const char* call) {
    if (!destroyed_) return true;
    sdk_.WriteLog(std::string(call) + " on a destroyed interstitial: ignored");
    return false;
}

void DirectAdsSdk::Interstitial::LoadAd(const AdRequest&) {
    if (!Usable("load")) return;
    sdk_.Record("load interstitial");
    if (loading_) return;  // the load in progress answers this request too
    loading_ = true;
    // Needs an object owned by a shared_ptr, as CreateInterstitial makes it; otherwise lock()
    // gives null and the report is lost.
    std::weak_ptr<Interstitial> self = weak_from_this();
    sdk_.StartLoad(AdFormat::Interstitial, [self](bool loaded) {
        auto me = self.lock();
        if (!me || me->destroyed_) return;
        // Reset before the failure event, so a handler can call LoadAd again at once instead of
        // being taken for a repeat.
        me->loading_ = false;
        if (loaded) {
            me->loaded_ = true;
        } else {
            me->OnAdFailedToLoad.Raise("no fill");
        }
    });
}

void DirectAdsSdk::Interstitial::Show() {
    if (!Usable("show")) return;
    sdk_.Record("show interstitial");
    std::weak_ptr<Interstitial> self = weak_from_this();
    auto onReport = [self](ShowReport report) {
        auto me = self.lock();
        if (!me || me->destroyed_) return;
        if (report == ShowReport::FailedToShow) {
            me->OnAdFailedToShow.Raise("the ad could not be shown");
        } else {
            me->OnAdClosed.Raise();
        }
    };
    if (!loaded_) {
        sdk_.FailShow(onReport);
        return;
    }
    loaded_ = false;
    sdk_.BeginShow(AdFormat::Interstitial, onReport);
}

void DirectAdsSdk::Interstitial::Destroy() {
    if (destroyed_) return;
    sdk_.Record("destroy interstitial");
    destroyed_ = true;
    loaded_ = false;
    loading_ = false;
    OnAdClosed.Clear();
    OnAdFailedToLoad.Clear();
    OnAdFailedToShow.Clear();
}

// ---- banners

std::shared_ptr<DirectAdsSdk::Banner> DirectAdsSdk::CreateBanner(const std::string& unitId, BannerSize size,
                                                                 AdPosition position) {
    Record("create banner " + unitId + " smart " + AdPositionName(position));
    return std::make_shared<Banner>(*this, unitId, size, position);
}

void DirectAdsSdk::Banner::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    sdk_.Record("load banner");
    std::weak_ptr<Banner> self = weak_from_this();
    sdk_.StartLoad(AdFormat::Banner, [self](bool loaded) {
        auto me = self.lock();
        // A failed banner load raises nothing and leaves loaded_ as it was.
        if (me && !me->destroyed_ && loaded) me->loaded_ = true;
    });
}

void DirectAdsSdk::Banner::Hide() {
    if (destroyed_) return;
    sdk_.Record("hide banner");
    hidden_ = true;
}

void DirectAdsSdk::Banner::Destroy() {
    if (destroyed_) return;
    sdk_.Record("destroy banner");
    destroyed_ = true;
}

}  // namespace engine

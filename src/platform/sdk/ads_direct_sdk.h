// Stand-in for the direct ads SDK (one ad network, no mediation): one shared rewarded-video object,
// an interstitial object per ad unit, and banners. Loads finish on the next frame; an ad shown stays
// on screen until it is answered (see ads_sdk.h) and then reports through the object's events.
//
// Recorded calls: "load rewarded UNIT", "show rewarded", "create interstitial UNIT",
// "load interstitial", "show interstitial", "destroy interstitial", "create banner UNIT smart top|bottom",
// "load banner", "hide banner", "destroy banner".
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/ads_sdk.h"

namespace engine {

// The request sent with every load: this game asks for no targeting and passes no extras.
struct AdRequest {};

enum class BannerSize { SmartBanner };  // full screen width, the height the network picks

class DirectAdsSdk : public AdSdkStandIn {
public:
    // What a watched rewarded video reports; the game pays by its own rules, not by these.
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 1;

    class RewardedVideo {
    public:
        RewardedVideo(const RewardedVideo&) = delete;
        RewardedVideo& operator=(const RewardedVideo&) = delete;

        // Loads a video for `unitId`; a load started while one is in progress replaces it.
        void LoadAd(const AdRequest& request, const std::string& unitId);
        bool IsLoaded() const { return loaded_; }
        // Shows the loaded video; without one it reports "failed to show" on the next frame.
        void Show();

        AdEvent<const std::string& /*type*/, double /*amount*/> OnAdRewarded;
        AdEvent<> OnAdClosed;
        AdEvent<const std::string& /*message*/> OnAdFailedToLoad;
        AdEvent<const std::string& /*message*/> OnAdFailedToShow;

    private:
        friend class DirectAdsSdk;
        explicit RewardedVideo(DirectAdsSdk& sdk) : sdk_(sdk) {}
        DirectAdsSdk& sdk_;
        bool loaded_ = false;
        uint64_t load_ = 0;  // the load in progress; an older one's result is dropped
    };

    class Interstitial : public std::enable_shared_from_this<Interstitial> {
    public:
        Interstitial(DirectAdsSdk& sdk, std::string unitId) : sdk_(sdk), unitId_(std::move(unitId)) {}
        Interstitial(const Interstitial&) = delete;
        Interstitial& operator=(const Interstitial&) = delete;

        void LoadAd(const AdRequest& request);
        bool IsLoaded() const { return loaded_; }
        // Shows the loaded ad; without one it reports "failed to show" on the next frame.
        void Show();
        // Detaches every handler and drops what is loading; an ad of this object still on screen
        // stays there until answered, its reports going nowhere. Later calls do nothing.
        void Destroy();
        bool destroyed() const { return destroyed_; }
        const std::string& unitId() const { return unitId_; }

        AdEvent<> OnAdClosed;
        AdEvent<const std::string& /*message*/> OnAdFailedToLoad;
        AdEvent<const std::string& /*message*/> OnAdFailedToShow;

    private:
        bool Usable(const char* call);
        DirectAdsSdk& sdk_;
        std::string unitId_;
        bool loaded_ = false;
        bool loading_ = false;
        bool destroyed_ = false;
    };

    class Banner : public std::enable_shared_from_this<Banner> {
    public:
        Banner(DirectAdsSdk& sdk, std::string unitId, BannerSize size, AdPosition position)
            : sdk_(sdk), unitId_(std::move(unitId)), size_(size), position_(position) {}
        Banner(const Banner&) = delete;
        Banner& operator=(const Banner&) = delete;

        // Loads and, once loaded (next frame), shows the banner unless it was hidden.
        void LoadAd(const AdRequest& request);
        void Hide();
        void Destroy();
        // On screen: loaded, not hidden, not destroyed.
        bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
        AdPosition position() const { return position_; }
        BannerSize size() const { return size_; }
        const std::string& unitId() const { return unitId_; }

    private:
        DirectAdsSdk& sdk_;
        std::string unitId_;
        BannerSize size_;
        AdPosition position_;
        bool loaded_ = false;
        bool hidden_ = false;
        bool destroyed_ = false;
    };

    explicit DirectAdsSdk(Engine& engine);

    // The SDK's one rewarded-video object, shared by every caller.
    RewardedVideo& RewardBasedVideo() { return rewarded_; }
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId);
    std::shared_ptr<Banner> CreateBanner(const std::string& unitId, BannerSize size, AdPosition position);

private:
    RewardedVideo rewarded_{*this};
};

}  // namespace engine

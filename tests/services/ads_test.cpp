// The ad service on both back-ends' stand-ins: the freeze of a rewarded video and everything that
// ends it, the delayed video grant, interstitials, load retries, the banner and ad removal, the
// master switch, the kept single instance, the mediation SDK's pause relay, and the driver's answers.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "driver/script.h"
#include "driver/script_runner.h"
#include "game_state/test_app.h"
#include "platform/core/engine.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "platform/sdk/ads_mediation_sdk.h"
#include "platform/store/key_value_store.h"
#include "rewards/free_cash_controller.h"
#include "services/ad_controller.h"
#include "services/iron_app_pause.h"

namespace {

using engine::AdAnswer;
using engine::AdFormat;

std::string NetworkName(const ::testing::TestParamInfo<AdNetwork>& info) {
    return info.param == AdNetwork::admob ? "Direct" : "Mediation";
}

// A bare headless engine with both ad SDKs and a store; the ad service is created as the start-up
// scene creates it, configured before it wakes.
class Ads : public ::testing::TestWithParam<AdNetwork> {
protected:
    Ads() {
        eng.log().SetQuiet(true);
        store = eng.Provide(engine::KeyValueStore::Open(dir.path(), eng.log()));
        direct = eng.Provide(std::make_unique<engine::DirectAdsSdk>(eng));
        mediation = eng.Provide(std::make_unique<engine::MediationAdsSdk>(eng));
        AdController::instance.reset();
        FreeCashController::instance.reset();
    }

    AdController* MakeAds(std::function<void(AdController&)> configure = {}) {
        eng.Instantiate({"AdController", [&](engine::Engine& e) {
                             engine::GameObject* obj = e.CreateObject("AdController");
                             auto* ads = obj->AddComponent<AdController>();
                             ads->typeAd = GetParam();
                             ads->bannerAndroid = "unit-banner";
                             ads->interAnroid = "unit-inter";
                             ads->rewardAndroid = "unit-reward";
                             ads->idIron = "0000beef";
                             if (configure) configure(*ads);
                             obj->AddComponent<IronAppPause>();
                             return obj;
                         }});
        return AdController::instance.get();
    }
    // The free-cash bar that receives the grant; it becomes the receiver when it starts.
    FreeCashController* MakeBar() {
        engine::GameObject* obj = eng.CreateObject("FreeCashBar");
        eng.DontDestroyOnLoad(obj);
        return obj->AddComponent<FreeCashController>();
    }

    engine::AdSdkStandIn& sdk() {
        if (GetParam() == AdNetwork::admob) return *direct;
        return *mediation;
    }
    bool direct_backend() const { return GetParam() == AdNetwork::admob; }
    // Load requests of a kind, as the back-end in use records them.
    int Loads(AdFormat format) {
        if (format == AdFormat::Rewarded)
            return direct_backend() ? direct->CountCalls("load rewarded unit-reward")
                                    : mediation->CountCalls("init rewardedvideo");
        return sdk().CountCalls("load interstitial");
    }
    // Banners asked for at `where` ("top" or "bottom"), as the back-end in use records them.
    int BannersAsked(const std::string& where) {
        return direct_backend() ? direct->CountCalls("create banner unit-banner smart " + where)
                                : mediation->CountCalls("load banner BANNER " + where);
    }
    bool BannerVisible(AdController& ads) {
        if (direct_backend()) return ads.bannerView && ads.bannerView->visible();
        return mediation->bannerVisible();
    }
    // A reward report straight from the back-end, as a second report of one video would come.
    void RaiseReward() {
        if (direct_backend()) {
            direct->RewardBasedVideo().OnAdRewarded.Raise("coins", 1);
        } else {
            mediation->RewardedVideoRewarded.Raise(engine::AdPlacement{"p", "r", 1});
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0 / 60);
    }

    // Three failed loads of `format`: tried again 1 s, 2 s and 4 s of real time after each failure,
    // and never again once an ad is ready.
    void CheckBackOff(AdFormat format) {
        sdk().FailNextLoads(format, 3);
        AdController* ads = MakeAds();
        auto ready = [&] { return format == AdFormat::Rewarded ? ads->HaveRewardVideo() : ads->CheckHaveInterAds(); };
        Frames(2);  // the first load, and its failure
        EXPECT_EQ(Loads(format), 1);
        Run(0.9);
        EXPECT_EQ(Loads(format), 1);
        Run(0.3);
        EXPECT_EQ(Loads(format), 2);
        Run(1.7);
        EXPECT_EQ(Loads(format), 2);
        Run(0.4);
        EXPECT_EQ(Loads(format), 3);
        Run(3.6);
        EXPECT_EQ(Loads(format), 3);
        EXPECT_FALSE(ready());
        Run(0.5);  // the fourth load goes through
        EXPECT_EQ(Loads(format), 4);
        EXPECT_TRUE(ready());
        Run(120);
        EXPECT_EQ(Loads(format), 4);
        EXPECT_TRUE(eng.log().Contains("trying again in 4 s"));
    }
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    float Scale() const { return eng.time().timeScale; }

    TempDir dir;  // outlives the engine and its store
    engine::Engine eng;
    engine::KeyValueStore* store = nullptr;
    engine::DirectAdsSdk* direct = nullptr;
    engine::MediationAdsSdk* mediation = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Ads, ::testing::Values(AdNetwork::admob, AdNetwork::iron), NetworkName);

TEST_P(Ads, RewardedVideoFreezesTheGameUntilTheRewardAndPaysHalfASecondOfGameTimeLater) {
    AdController* ads = MakeAds();
    FreeCashController* bar = MakeBar();
    EXPECT_FALSE(ads->HaveRewardVideo());
    Frames(2);  // started, then loaded on the next frame
    ASSERT_TRUE(ads->HaveRewardVideo());

    ads->showRewardVideo();
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(sdk().showing(), AdFormat::Rewarded);
    Run(2);  // no answer yet: the video plays on, the game stands still
    EXPECT_EQ(Scale(), 0.0f);
    const int loadsBefore = Loads(AdFormat::Rewarded);

    ASSERT_TRUE(sdk().Answer(AdAnswer::Reward));
    EXPECT_EQ(Scale(), 0.0f);  // reported on the next frame, never inside the answer
    Frames(1);
    EXPECT_EQ(Scale(), 1.0f);  // back at the reward, before the close
    EXPECT_EQ(bar->videoBonusCalls(), 0);

    // Something else freezes the game right after: the grant waits in game time.
    eng.time().timeScale = 0;
    Run(2);
    EXPECT_EQ(bar->videoBonusCalls(), 0);
    eng.time().timeScale = 1;
    Frames(27);
    EXPECT_EQ(bar->videoBonusCalls(), 0);
    Frames(5);
    EXPECT_EQ(bar->videoBonusCalls(), 1);
    EXPECT_EQ(eng.log().Contains("CollectVideoBonus"), true);
    EXPECT_FALSE(sdk().showing().has_value());  // closed on the frame after the reward
    if (direct_backend()) {
        EXPECT_EQ(Loads(AdFormat::Rewarded), loadsBefore + 2);  // reloaded at the reward and at the close
        EXPECT_TRUE(eng.log().Contains("User rewarded with: 1 coins"));
    }
    EXPECT_TRUE(ads->HaveRewardVideo());

    // Two reward reports within the wait pay once.
    RaiseReward();
    Run(0.3);
    RaiseReward();
    Run(0.4);
    EXPECT_EQ(bar->videoBonusCalls(), 1);
    Run(0.2);
    EXPECT_EQ(bar->videoBonusCalls(), 2);
}

TEST_P(Ads, AVideoEndedWithoutARewardUnfreezesAndPaysNothing) {
    AdController* ads = MakeAds();
    FreeCashController* bar = MakeBar();
    Frames(2);
    struct Case {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"closed early", [&] { ASSERT_TRUE(sdk().Answer(AdAnswer::Close)); Frames(1); }},
        {"failed to show", [&] { ASSERT_TRUE(sdk().Answer(AdAnswer::Fail)); Frames(1); }},
        {"no answer", [&] {
             Run(2.9);
             EXPECT_EQ(Scale(), 0.0f);
             Run(0.2);  // closes by itself after 3 s of real time
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ads->HaveRewardVideo()) << c.what;
        ads->showRewardVideo();
        ASSERT_EQ(Scale(), 0.0f) << c.what;
        c.end();
        EXPECT_EQ(Scale(), 1.0f) << c.what;
        EXPECT_FALSE(sdk().showing().has_value()) << c.what;
        Run(1);
        EXPECT_EQ(bar->videoBonusCalls(), 0) << c.what;
        EXPECT_TRUE(ads->HaveRewardVideo()) << c.what;  // loaded again
    }
}

TEST_P(Ads, ASilentBackEndUnfreezesTheGameAfterAMinuteOfRealTime) {
    AdController* ads = MakeAds();
    sdk().SetAutoCloseSeconds(std::numeric_limits<double>::infinity());
    Frames(2);
    ads->showRewardVideo();
    Run(59.5);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(ads->rewardedShowing());
    Run(1);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(ads->rewardedShowing());
    EXPECT_TRUE(eng.log().Contains("reported nothing for 60 s"));

    // A report that comes after all leaves a freeze it did not make alone.
    eng.time().timeScale = 0;  // the pause dialog
    ASSERT_TRUE(sdk().Answer(AdAnswer::Close));
    Frames(2);
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_P(Ads, AVideoNotReadyStartsALoadAndLeavesTheTimeScale) {
    AdController* ads = MakeAds();
    FreeCashController* bar = MakeBar();
    eng.time().timeScale = 0.5f;
    ads->showRewardVideo();  // before the first frame: nothing has loaded
    EXPECT_EQ(Scale(), 0.5f);
    EXPECT_FALSE(sdk().showing().has_value());
    EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
    Run(5);
    EXPECT_EQ(Scale(), 0.5f);
    EXPECT_EQ(bar->videoBonusCalls(), 0);
    EXPECT_TRUE(ads->HaveRewardVideo());
}

TEST_P(Ads, InterstitialsNeverTouchTheTimeScale) {
    AdController* ads = MakeAds();
    FreeCashController* bar = MakeBar();
    Frames(2);
    for (float scale : {1.0f, 0.0f}) {
        eng.time().timeScale = scale;  // 0: shown over the pause dialog
        ASSERT_TRUE(ads->CheckHaveInterAds()) << scale;
        ads->showInterstitial();
        EXPECT_EQ(sdk().showing(), AdFormat::Interstitial);
        EXPECT_EQ(Scale(), scale);
        ASSERT_TRUE(sdk().Answer(AdAnswer::Reward));  // watched to the end: it only closes
        Frames(2);
        EXPECT_FALSE(sdk().showing().has_value());
        EXPECT_EQ(Scale(), scale);
        Frames(1);
        EXPECT_TRUE(ads->CheckHaveInterAds()) << "loaded again after the close";
    }
    eng.time().timeScale = 1;
    Run(1);
    EXPECT_EQ(bar->videoBonusCalls(), 0);
    EXPECT_EQ(sdk().CountCalls("show interstitial"), 2);

    // The first request shows the ready ad; the second finds none ready and becomes a load.
    ads->showInterstitial();
    const int loads = Loads(AdFormat::Interstitial);
    ads->showInterstitial();
    EXPECT_EQ(sdk().CountCalls("show interstitial"), 3);
    EXPECT_EQ(Loads(AdFormat::Interstitial), loads + 1);
}

TEST_P(Ads, AFailedVideoLoadIsTriedAgainAfterGrowingPauses) { CheckBackOff(AdFormat::Rewarded); }
TEST_P(Ads, AFailedInterstitialLoadIsTriedAgainAfterGrowingPauses) { CheckBackOff(AdFormat::Interstitial); }

TEST_P(Ads, BannerUnlessAdRemovalWasBought) {
    struct Case {
        const char* what;
        bool useBanner;
        bool onTop;
        int removeAd;  // -1: never stored
        bool banner;
    } cases[] = {
        {"bottom", true, false, -1, true},
        {"top", true, true, 0, true},
        {"ad removal bought", true, false, 1, false},
        {"not configured", false, false, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdController::instance.reset();
        store->DeleteAll();
        if (c.removeAd >= 0) store->SetInt("RemoveAd", c.removeAd);
        const int created = BannersAsked("top") + BannersAsked("bottom");
        AdController* ads = MakeAds([&](AdController& a) {
            a.useBanner = c.useBanner;
            a.isOnTop = c.onTop;
        });
        Frames(2);
        EXPECT_EQ(BannerVisible(*ads), c.banner);
        if (c.banner) {
            const std::string where = c.onTop ? "top" : "bottom";
            EXPECT_EQ(BannersAsked(where), 1);
            ads->hideBannerAd();
            EXPECT_FALSE(BannerVisible(*ads));
            ads->removeBannerAd();
        } else {
            EXPECT_EQ(BannersAsked("top") + BannersAsked("bottom"), created);
        }
        // Ad removal stops only the banner.
        EXPECT_TRUE(ads->HaveRewardVideo());
        EXPECT_TRUE(ads->CheckHaveInterAds());
        eng.Destroy(ads->gameObject());
        Frames(1);
    }
}

TEST_P(Ads, BlockAdsStopsEverythingButTheQueries) {
    AdController* ads = MakeAds([](AdController& a) {
        a.blockAds = true;
        a.useBanner = true;
    });
    Frames(3);
    ads->showRewardVideo();
    ads->showInterstitial();
    ads->showBannerAd();
    ads->hideBannerAd();
    ads->removeBannerAd();
    Frames(3);
    EXPECT_FALSE(ads->HaveRewardVideo());
    EXPECT_FALSE(ads->CheckHaveInterAds());
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(sdk().showing().has_value());
    if (direct_backend()) {
        EXPECT_TRUE(direct->Calls().empty());
    } else {
        EXPECT_EQ(mediation->Calls(), std::vector<std::string>{"validate"});  // set-up is not an ad operation
    }
}

TEST_P(Ads, AKeptSingleInstanceWithOneSetOfHandlers) {
    AdController* first = MakeAds();
    Frames(1);
    AdController* again = MakeAds();  // the scene that holds it, loaded again
    EXPECT_EQ(again, first);
    Frames(1);
    EXPECT_EQ(eng.FindAll("AdController").size(), 1u);
    if (direct_backend()) {
        EXPECT_EQ(direct->RewardBasedVideo().OnAdClosed.size(), 1u);
        EXPECT_EQ(first->bannerId, "unit-banner");
        EXPECT_EQ(first->interId, "unit-inter");
        EXPECT_EQ(first->rewardId, "unit-reward");
    } else {
        EXPECT_EQ(mediation->CountCalls("validate"), 1);
        EXPECT_EQ(mediation->RewardedVideoClosed.size(), 1u);
        EXPECT_EQ(mediation->InterstitialClosed.size(), 1u);
        EXPECT_EQ(mediation->appKey(), "0000beef");
    }

    // The old interstitial object is destroyed before a new one replaces it.
    if (direct_backend()) {
        Frames(1);
        first->showInterstitial();
        ASSERT_TRUE(direct->Answer(AdAnswer::Close));
        Frames(1);
        const int created = direct->CountCalls("create interstitial unit-inter");
        EXPECT_EQ(created, 2);
        EXPECT_EQ(direct->CountCalls("destroy interstitial"), created - 1);
    }
}

TEST(AdsMediation, PauseAndResumeReachTheMediationSdk) {
    TestApp t;
    auto* sdk = t.get<engine::MediationAdsSdk>();
    t.e().SendApplicationPause(true);
    EXPECT_TRUE(sdk->applicationPaused());
    t.e().SendApplicationPause(false);
    EXPECT_FALSE(sdk->applicationPaused());
    EXPECT_EQ(sdk->CountCalls("pause true"), 1);  // one relay, on the kept ad object
    EXPECT_EQ(sdk->CountCalls("pause false"), 1);
}

// The real game: the start-up scene creates the service from the settings, the game-state store
// reaches it, and reloading the start-up scene leaves one service.
TEST(AdsInTheGame, ConfiguredFromTheSettingsAndReachedThroughTheStore) {
    TestApp t({{"typeAd", 1}, {"useBanner", false}, {"idIron", "00c0ffee"}});
    AdController* ads = AdController::instance.get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->typeAd, AdNetwork::iron);
    EXPECT_FALSE(ads->useBanner);
    auto* sdk = t.get<engine::MediationAdsSdk>();
    t.Frames(1);
    EXPECT_EQ(sdk->appKey(), "00c0ffee");
    EXPECT_TRUE(t.get<engine::DirectAdsSdk>()->Calls().empty());
    t.gd()->ShowRewarded();
    EXPECT_EQ(sdk->showing(), AdFormat::Rewarded);
    EXPECT_EQ(t.e().time().timeScale, 0.0f);
    t.Run(3.1);
    EXPECT_EQ(t.e().time().timeScale, 1.0f);

    t.e().LoadScene("PreloaderScene");
    t.Frames(2);
    EXPECT_EQ(AdController::instance.get(), ads);
    EXPECT_EQ(t.e().FindAll("AdController").size(), 1u);
    EXPECT_EQ(sdk->RewardedVideoRewarded.size(), 1u);
    t.e().SendApplicationPause(true);
    EXPECT_EQ(sdk->CountCalls("pause true"), 1);
}

TEST(AdsInTheGame, TheDriverAnswersTheAdOnScreen) {
    TestApp t;
    std::ostringstream out, err;
    driver::ScriptRunner runner(t.app(), out, err);
    auto run = [&](const char* script) {
        auto parsed = driver::ParseScript(script);
        return runner.Run(std::get<std::vector<driver::Command>>(parsed));
    };
    EXPECT_EQ(run("ad reward\n"), 1);
    EXPECT_EQ(err.str(), "FAIL line 1: an ad showing, to answer with ad reward / no ad is showing\n");

    auto* bar = t.e().CreateObject("FreeCashBar")->AddComponent<FreeCashController>();
    t.e().DontDestroyOnLoad(bar->gameObject());
    t.Frames(2);
    t.gd()->ShowRewarded();
    err.str("");
    EXPECT_EQ(run("ad reward\nframes 1\nrun 0.6\n"), 0) << err.str();
    EXPECT_EQ(bar->videoBonusCalls(), 1);
    EXPECT_EQ(t.e().time().timeScale, 1.0f);
    EXPECT_EQ(run("ad close\n"), 1);  // closed by then
}

}  // namespace

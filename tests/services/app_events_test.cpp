// App events through FBManager and attribution events through TenjinReferrer, on the SDK stand-ins.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"
#include "services/fb_manager.h"
#include "services/tenjin_referrer.h"

namespace {

// Fixture in which the social and the attribution SDK write to one shared recorder, so the newest
// record may come from either. The recorder is created first because both SDKs take a reference to
// it.
struct SdkTest : ::testing::Test {
    SdkTest() {
        eng.log().SetQuiet(true);
        recorder = eng.Provide(std::make_unique<engine::SdkEventRecorder>());
        sdk = eng.Provide(std::make_unique<engine::SocialSdk>(eng, *recorder));
        attribution = eng.Provide(std::make_unique<engine::AttributionSdk>(*recorder));
        // Both instances are static and outlast a test, so they are cleared before this test's
        // engine gets objects of its own.
        FBManager::instance.reset();
        TenjinReferrer::instane.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0 / 60);
    }
    // Valid only once something was recorded, since back() on an empty list is undefined.
    const engine::SdkEventRecord& Last() { return recorder->Records().back(); }
    engine::Engine eng;
    // Plain pointers to objects handed over to the engine through Provide; they must not be used
    // after it is gone.
    engine::SdkEventRecorder* recorder;
    engine::SocialSdk* sdk;
    engine::AttributionSdk* attribution;
};

TEST_F(SdkTest, GenericEventsNeedInitialisationButAlwaysWriteTheirLine) {
    FBManager* fb = FBManager::Instance(eng);
    FBManager::sendEvent(eng, "ShopOpen", {});
    EXPECT_TRUE(recorder->Records().empty());
    EXPECT_EQ(eng.log().lines().back(), "____________ShopOpen");
    fb->Init();
    EXPECT_FALSE(sdk->IsInitialized());  // answers on a later frame
    // Initialisation completes during a frame, so an event sent straight after Init() would still
    // count as uninitialised.
    Frames(1);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_EQ(sdk->activations(), 1);
    FBManager::sendEvent(eng, "Tutorial", {{"Step", 1}});
    // Exactly one record shows that the earlier ShopOpen was dropped, not queued and sent once
    // initialisation finished.
    ASSERT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(eng.log().lines().back(), "____________Tutorial:Step_1");
    ASSERT_TRUE(Last().params.has_value());
    EXPECT_EQ(std::get<int32_t>(Last().params->at(0).value), 1);
}

TEST_F(SdkTest, ExtraSetIsSentButNotWrittenAndDuplicatesFail) {
    FBManager::Instance(eng)->Init();
    Frames(1);
    // Both sets reach the SDK as two parameters, while the debug line shows only the first set, as
    // A_1.
    EXPECT_TRUE(FBManager::sendEvent(eng, "E", {{"A", 1}}, engine::EventParams{{"B", std::string("x")}}));
    EXPECT_EQ(Last().params->size(), 2u);
    EXPECT_EQ(eng.log().lines().back(), "____________E:A_1");
    size_t lines = eng.log().lines().size();
    // Key A is in both sets, so the call returns false before anything is recorded or written. An
    // uninitialised SDK differs: there the debug line still appears.
    EXPECT_FALSE(FBManager::sendEvent(eng, "E", {{"A", 1}}, engine::EventParams{{"A", 2}}));
    EXPECT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(eng.log().lines().size(), lines);
}

TEST_F(SdkTest, TypedEventsCarryOnlyTheirKeys) {
    FBManager* fb = FBManager::Instance(eng);  // not initialised: typed events go to the SDK anyway
    // Only two of the four arguments may reach the record: 7 and 99 are left out, and the last
    // one, 2, arrives as ChestId.
    fb->LogCareerCompleteEvent(3, 7, 99, 2);
    ASSERT_EQ(Last().name, "CourtComplete");
    ASSERT_EQ(Last().params->size(), 2u);
    EXPECT_EQ(Last().params->at(0).key, "League");
    EXPECT_EQ(Last().params->at(1).key, "ChestId");
    EXPECT_EQ(std::get<int32_t>(Last().params->at(1).value), 2);
    fb->LogCareerFailEvent(2, 7, 99);
    EXPECT_EQ(Last().params->size(), 1u);
    fb->LogDailyBonusCollectedEvent();
    EXPECT_EQ(Last().name, "DailyBonusCollected");
    EXPECT_FALSE(Last().params.has_value());  // no set at all, not an empty one
    fb->LogAddedToCartEvent("d", "id", "t", "USD", 1.5f);
    // 1.5 is exact in binary floating point, so widening it from float does not disturb the
    // comparison.
    EXPECT_EQ(Last().valueToSum, 1.5);
    EXPECT_EQ(eng.log().lines().size(), 0u);  // typed events write no debug line
}

TEST_F(SdkTest, InstanceIsRecreatedAfterItsObjectDies) {
    FBManager* first = FBManager::Instance(eng);
    EXPECT_EQ(first->gameObject()->name(), "FBManager");
    EXPECT_TRUE(first->gameObject()->kept());
    eng.Destroy(first->gameObject());
    // The frame lets the destruction take effect; after it, Instance() has to build a new object,
    // and the count of one proves that the old one is gone.
    Frames(1);
    FBManager* second = FBManager::Instance(eng);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(eng.FindAll("FBManager").size(), 1u);
}

TEST_F(SdkTest, ResumeActivatesAgain) {
    FBManager::Instance(eng)->Init();
    Frames(1);
    eng.SendApplicationPause(true);
    // Still the single activation from Init(): going into the background adds none, only coming
    // back does.
    EXPECT_EQ(sdk->activations(), 1);
    eng.SendApplicationPause(false);
    EXPECT_EQ(sdk->activations(), 2);
}

TEST_F(SdkTest, AttributionEventsAndTheSingleInstance) {
    auto* t = eng.CreateObject("TenjinReferrer")->AddComponent<TenjinReferrer>();
    // The key is set after AddComponent but before the first frame, which is when the component
    // connects.
    t->apiKey = "KEY";
    Frames(1);
    EXPECT_EQ(attribution->totalConnects(), 1);
    // -1 stands for no value, so the record has no parameter set at all. Zero is a real value and
    // is sent as the string "0".
    t->MethodCustomEvent("Game_Start", -1);
    EXPECT_FALSE(Last().params.has_value());
    t->MethodCustomEvent("Buy_Cash", 0);
    EXPECT_EQ(std::get<std::string>(Last().params->at(0).value), "0");  // only -1 means no value
    EXPECT_EQ(eng.log().lines().back(), "Buy_Cash");
    // A second copy, as a reloaded scene makes, destroys itself before it connects.
    eng.CreateObject("TenjinReferrer")->AddComponent<TenjinReferrer>();
    // Gives the second copy time to start and remove itself. The instance must still be the first
    // object, and the connect count must stay at 1.
    Frames(2);
    EXPECT_EQ(TenjinReferrer::instane.get(), t);
    EXPECT_EQ(attribution->totalConnects(), 1);
    EXPECT_EQ(eng.FindAll("TenjinReferrer").size(), 1u);
    eng.SendApplicationPause(false);
    EXPECT_EQ(attribution->totalConnects(), 2);
    // The API key must never show up in the log, even after two connects.
    EXPECT_FALSE(eng.log().Contains("KEY"));
}

}  // namespace

// The bag-type table, the won bag after a match (its type, its slot, the save), the kept bag service
// and the menu's bag manager on it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game_state/game_data.h"
#include "game_state/profile.h"
#include "game_state/test_app.h"
#include "platform/core/engine.h"
#include "platform/store/key_value_store.h"
#include "rewards/bags.h"
#include "rewards/gift_manager.h"

namespace {

constexpr const char* kProfileKey = "userDataLocal";

std::vector<game_records::Scenes> Courts(int count) {
    std::vector<game_records::Scenes> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i)].league = i + 1;
    return rows;
}

TEST(BagTable, HasTheFiveRowsWithTheirConstants) {
    const std::vector<GiftRarity>& rows = EnsureBagTable();
    ASSERT_EQ(rows.size(), 5u);
    struct Row {
        int32_t rarityId;
        const char* name;
        int32_t unlockSeconds, openNowCoins;
        float winChance;
        int32_t cardCount;
        float coinsChance;
    } const want[] = {
        {0, "RED BAG", 5, 0, 0.0f, 3, 1.0f},          {1, "WHITE BAG", 14400, 20, 0.8f, 2, 0.5f},
        {1, "GYM BAG", 28800, 36, 0.16f, 3, 0.3f},    {1, "PRO BAG", 43200, 54, 0.03f, 4, 0.1f},
        {1, "EPIC BAG", 57600, 72, 0.01f, 5, 0.05f},
    };
    float sum = 0;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].rarityId, want[i].rarityId);
        EXPECT_EQ(rows[i].bagName, want[i].name);
        EXPECT_EQ(rows[i].unlockSeconds, want[i].unlockSeconds);
        EXPECT_EQ(rows[i].openNowCoins, want[i].openNowCoins);
        EXPECT_EQ(rows[i].winChance, want[i].winChance);
        EXPECT_EQ(rows[i].cardCount, want[i].cardCount);
        EXPECT_EQ(rows[i].coinsChance, want[i].coinsChance);
        sum += rows[i].winChance;
    }
    EXPECT_EQ(sum, 1.0f);  // exactly, in single precision: a draw of 1 is the only one past the end
}

// The weighted pick by winChance. Taken literally (every row past r sets the result to its rarityId,
// the walk going on) every draw below 1 would give a "WHITE BAG" and a draw of 1 a "RED BAG": the
// draws from 0.8 up tell the two apart.
TEST(BagTable, WonBagTypeIsAPickWeightedByWinChance) {
    const std::pair<float, int32_t> cases[] = {
        {0.0f, 1},  {0.5f, 1},  {0.7999999f, 1}, {0.8f, 2},   {0.85f, 2},
        {0.955f, 2}, {0.965f, 3}, {0.985f, 3},     {0.995f, 4}, {0.9999999f, 4}, {1.0f, 4},
    };
    for (auto [r, type] : cases) EXPECT_EQ(WonBagType(r), type) << "r = " << r;
}

TEST(BagTable, LargestLeagueIsTheRowCountOrTheLargestLeagueOfARow) {
    EXPECT_EQ(LargestLeague({}), 0);
    EXPECT_EQ(LargestLeague(Courts(8)), 8);
    auto rows = Courts(3);
    for (auto& row : rows) row.league = 1;
    EXPECT_EQ(LargestLeague(rows), 3);
    rows[1].league = 6;
    EXPECT_EQ(LargestLeague(rows), 6);
}

// A bare headless engine with a store, the game-state store (disabled, so its start-up never runs and
// the profile stays the one a test gives it) and the bag service as the start-up scene makes it.
class Bags : public ::testing::Test {
protected:
    Bags() {
        eng.log().SetQuiet(true);
        store = eng.Provide(engine::KeyValueStore::Open(dir.path(), eng.log()));
        GameData::ResetStatics();
        gd = MakeGameData(*ReadProfile(kDefaultProfileJson, 13, eng.log(), 8));
    }

    GameData* MakeGameData(UserDataModel profile) {
        engine::GameObject* obj = eng.CreateObject("GameData");
        auto* data = obj->AddComponent<GameData>();
        data->SetEnabled(false);
        data->ScenesList = Courts(8);
        data->UserData = std::move(profile);
        return data;
    }

    BagService* MakeService(size_t pictures = 5) {
        BagService* made = nullptr;
        eng.Instantiate({"BagService", [&](engine::Engine& e) {
                             engine::GameObject* obj = e.CreateObject("BagService");
                             made = obj->AddComponent<BagService>();
                             for (size_t i = 0; i < pictures; ++i)
                                 made->giftImages.push_back(
                                     engine::MakeSprite(engine::MakeSolidTexture("Bag" + std::to_string(i), 2, 2, {})));
                             return obj;
                         }});
        return made;
    }

    // The menu scene with its bag manager; loaded at the end of the next frame.
    void RegisterMenu() {
        eng.RegisterScene("MenuScene", [](engine::Engine& e) { e.CreateObject("GiftManager")->AddComponent<GiftManager>(); });
        eng.RegisterScene("OtherScene", [](engine::Engine& e) { e.CreateObject("Nothing"); });
    }
    void Load(const std::string& scene) {
        eng.LoadScene(scene);
        eng.Frame(1.0 / 60);
    }

    bool Saved() const { return store->HasKey(kProfileKey); }
    std::vector<GiftData>& slots() { return GameData::instance->UserData.gifts; }

    TempDir dir;
    engine::Engine eng;
    engine::KeyValueStore* store = nullptr;
    GameData* gd = nullptr;
};

TEST_F(Bags, AWonMatchFillsTheFirstEmptySlotLockedAndSaves) {
    BagService* bags = MakeService();
    slots() = {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(3, 4, 0)};
    EXPECT_EQ(bags->getGiftWinWithDraw(true, 5, 0.85f), 2);
    EXPECT_EQ(slots(), (std::vector<GiftData>{GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(2, 5, 1)}));
    ASSERT_TRUE(Saved());
    auto stored = ReadProfile(store->GetString(kProfileKey), 13, eng.log(), 8);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gifts, slots());
    EXPECT_TRUE(eng.log().Contains("getGiftWin"));
}

TEST_F(Bags, OnlyTheFirstEmptySlotIsFilled) {
    BagService* bags = MakeService();
    slots() = {GiftData(0, 1, 3), GiftData(1, 2, 0), GiftData(2, 3, 0), GiftData(3, 4, 0)};
    EXPECT_EQ(bags->getGiftWinWithDraw(true, 3, 0.995f), 4);
    EXPECT_EQ(slots(), (std::vector<GiftData>{GiftData(0, 1, 3), GiftData(4, 3, 1), GiftData(2, 3, 0), GiftData(3, 4, 0)}));
}

TEST_F(Bags, ALostMatchStoresAndSavesNothingButStillGivesTheType) {
    BagService* bags = MakeService();
    const auto before = slots();
    EXPECT_EQ(bags->getGiftWinWithDraw(false, 3, 0.97f), 3);
    EXPECT_EQ(bags->getGiftWinWithDraw(false, 3, 1.0f), 4);
    EXPECT_EQ(slots(), before);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(eng.log().Contains("getGiftWin"));
}

TEST_F(Bags, WithEverySlotTakenNothingIsStoredOrSaved) {
    BagService* bags = MakeService();
    // A fifth, empty slot is kept from an old store but never used.
    slots() = {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(3, 4, 1), GiftData(1, 1, 0)};
    const auto before = slots();
    EXPECT_EQ(bags->getGiftWinWithDraw(true, 2, 0.5f), 1);
    EXPECT_EQ(slots(), before);
    EXPECT_FALSE(Saved());
}

TEST_F(Bags, TheStoredLeagueStaysWithinTheCourtTable) {
    BagService* bags = MakeService();
    slots() = {GiftData(0, 1, 0), GiftData(1, 2, 0), GiftData(2, 3, 3), GiftData(3, 4, 3)};
    bags->getGiftWinWithDraw(true, 0, 0.5f);
    bags->getGiftWinWithDraw(true, 99, 0.5f);
    EXPECT_EQ(slots()[0], GiftData(1, 1, 1));
    EXPECT_EQ(slots()[1], GiftData(1, 8, 1));
}

// The draw comes from the engine's "bags" stream: the same seed gives the same bags, every type but
// the "RED BAG" is won, and about four in five are "WHITE BAG"s.
TEST_F(Bags, TheDrawIsSeededAndWeighted) {
    BagService* bags = MakeService();
    engine::RandomStreams same(eng.random().seed());
    std::map<int32_t, int> counts;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t type = bags->getGiftWin(false, 1);
        ASSERT_EQ(type, WonBagType(same.Stream(kBagRandomStream).Value()));
        ++counts[type];
    }
    EXPECT_EQ(counts.count(0), 0u);
    for (int32_t type : {1, 2, 3, 4}) EXPECT_GT(counts[type], 0) << type;
    EXPECT_NEAR(counts[1], kDraws * 0.8, kDraws * 0.03);
    EXPECT_NEAR(counts[2], kDraws * 0.16, kDraws * 0.03);
}

// The bag goes into the profile GameData holds when the match ends, not the one the menu saw.
TEST_F(Bags, TheBagGoesIntoTheProfileHeldAtTheMomentOfTheCall) {
    MakeService();
    RegisterMenu();
    Load("MenuScene");
    GiftManager* manager = GiftManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->userData(), &gd->UserData);

    // A profile from the server replaces the local one after the menu was built.
    UserDataModel fromServer = *ReadProfile(kDefaultProfileJson, 13, eng.log(), 8);
    fromServer.gifts = {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 0), GiftData(3, 4, 0)};
    gd->UserData = fromServer;
    manager->getGiftWin(true, 2);
    EXPECT_EQ(gd->UserData.gifts[2].state, gift_state::kLocked);
    EXPECT_EQ(gd->UserData.gifts[2].league, 2);

    // A new game-state store (a restart) with a profile of its own.
    eng.DestroyImmediate(gd->gameObject());
    fromServer.gifts = {GiftData(0, 1, 1), GiftData(1, 2, 0), GiftData(2, 3, 0), GiftData(3, 4, 0)};
    GameData* again = MakeGameData(fromServer);
    ASSERT_EQ(GameData::instance.get(), again);
    manager->getGiftWin(true, 4);
    EXPECT_EQ(again->UserData.gifts[1].state, gift_state::kLocked);
    EXPECT_EQ(again->UserData.gifts[1].league, 4);
    EXPECT_EQ(manager->userData(), &again->UserData);
}

TEST_F(Bags, TheManagerGivesANewProfileItsSlotsOnceAndTheTableIsBuiltOnce) {
    MakeService();
    const GiftRarity* rows = GiftManager::giftsRarity.data();
    gd->UserData.gifts.clear();  // a profile set without the loader's normalisation
    RegisterMenu();
    EXPECT_FALSE(GiftManager::instance);
    Load("MenuScene");
    const auto& defaults = DefaultGiftSlots();
    EXPECT_EQ(gd->UserData.gifts, std::vector<GiftData>(defaults.begin(), defaults.end()));
    EXPECT_EQ(gd->UserData.gifts[0], GiftData(0, 1, gift_state::kReady));
    EXPECT_FALSE(Saved());  // the slots reach the store with the next save

    Load("OtherScene");
    EXPECT_FALSE(GiftManager::instance);  // the menu is gone: the results screen goes to the service
    EXPECT_TRUE(BagService::instance);
    Load("MenuScene");
    EXPECT_TRUE(GiftManager::instance);
    EXPECT_EQ(gd->UserData.gifts.size(), 4u);
    EXPECT_EQ(GiftManager::giftsRarity.size(), 5u);
    EXPECT_EQ(GiftManager::giftsRarity.data(), rows);
}

TEST_F(Bags, TheServiceIsKeptOnceAndLendsItsPicturesToTheMenu) {
    BagService* first = MakeService();
    ASSERT_EQ(BagService::instance.get(), first);
    BagService* second = MakeService();
    EXPECT_EQ(BagService::instance.get(), first);
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(GiftManager::giftsRarity.size(), 5u);

    RegisterMenu();
    Load("MenuScene");
    ASSERT_TRUE(GiftManager::instance);
    EXPECT_EQ(GiftManager::instance->giftImages, first->giftImages);
    EXPECT_EQ(BagService::instance.get(), first);  // kept through the scene load
}

TEST_F(Bags, FewerPicturesThanTypesAreLoggedAndPadded) {
    BagService* bags = MakeService(2);
    ASSERT_EQ(bags->giftImages.size(), 5u);
    EXPECT_TRUE(bags->giftImages[1]);
    EXPECT_FALSE(bags->giftImages[4]);
    EXPECT_TRUE(eng.log().Contains("2 bag pictures configured, 5 needed"));
}

TEST_F(Bags, WithoutTheServiceTheManagerStillStoresTheBag) {
    RegisterMenu();
    Load("MenuScene");
    ASSERT_TRUE(GiftManager::instance);
    ASSERT_FALSE(BagService::instance);
    const int32_t type = GiftManager::instance->getGiftWin(true, 3);
    EXPECT_GE(type, 1);
    EXPECT_EQ(slots()[1], GiftData(type, 3, gift_state::kLocked));
    EXPECT_TRUE(Saved());
}

// The whole game: the start-up scene makes the service, the new player's profile has its four slots,
// and a won bag reaches the store and the next launch.
TEST(BagsInTheGame, StartUpMakesTheKeptServiceAndANewPlayerHasFourSlots) {
    TestApp app;
    ASSERT_TRUE(app.RunUntilScene("StageB01"));
    BagService* bags = BagService::instance.get();
    ASSERT_NE(bags, nullptr);
    ASSERT_EQ(bags->giftImages.size(), 5u);
    for (const auto& picture : bags->giftImages) EXPECT_TRUE(picture);
    const auto& defaults = DefaultGiftSlots();
    EXPECT_EQ(app.gd()->UserData.gifts, std::vector<GiftData>(defaults.begin(), defaults.end()));

    EXPECT_EQ(bags->getGiftWinWithDraw(true, 2, 0.5f), 1);
    EXPECT_EQ(app.gd()->UserData.gifts[1], GiftData(1, 2, gift_state::kLocked));
    app.Launch();
    ASSERT_TRUE(app.RunUntilScene("StageB01"));
    EXPECT_EQ(app.gd()->UserData.gifts[1], GiftData(1, 2, gift_state::kLocked));
    EXPECT_EQ(app.gd()->UserData.gifts[0], GiftData(0, 1, gift_state::kReady));
}

}  // namespace

/*
 * Holds the table of bag types, draws the type a win gives, and keeps the profile's bag slots
 * valid. A win runs from BagService through GiveWonBag, which draws a type, puts it in the first
 * empty slot and saves the profile. The table lives in GiftManager::giftsRarity and is filled on
 * first need. A bag's type is its row index there, and the same number is stored in a slot's
 * rarity.
 */
#include "rewards/bags.h"

#include <algorithm>
#include <utility>

#include "game_state/game_data.h"
#include "rewards/gift_manager.h"

engine::Ref<BagService> BagService::instance;

GiftRarity::GiftRarity(int32_t rarityId_, std::string bagName_, int32_t unlockSeconds_, int32_t openNowCoins_,
                       float winChance_, int32_t cardCount_, float coinsChance_)
    : rarityId(rarityId_),
      bagName(std::move(bagName_)),
      unlockSeconds(unlockSeconds_),
      openNowCoins(openNowCoins_),
      winChance(winChance_),
      cardCount(cardCount_),
      coinsChance(coinsChance_) {}

// Slot 0 starts with a ready bag of type 0; the others start empty.
const std::array<GiftData, kBagSlotCount>& DefaultGiftSlots() {
    static const std::array<GiftData, kBagSlotCount> slots = {
        GiftData(0, 1, gift_state::kReady), GiftData(1, 2, gift_state::kEmpty),
        GiftData(2, 3, gift_state::kEmpty), GiftData(3, 4, gift_state::kEmpty)};
    return slots;
}

// Row order is the bag type, so moving a row changes what stored slots mean. rarityId cannot stand
// in for it, as four rows share 1. The first row has a win chance of 0 and is not drawn for r from
// 0 up.
std::vector<GiftRarity> BagTableRows() {
    return {
        GiftRarity(0, "RED BAG", 5, 0, 0.0f, 3, 1.0f),
        GiftRarity(1, "WHITE BAG", 14400, 20, 0.8f, 2, 0.5f),
        GiftRarity(1, "GYM BAG", 28800, 36, 0.16f, 3, 0.3f),
        GiftRarity(1, "PRO BAG", 43200, 54, 0.03f, 4, 0.1f),
        GiftRarity(1, "EPIC BAG", 57600, 72, 0.01f, 5, 0.05f),
    };
}

const std::vector<GiftRarity>& EnsureBagTable() {
    if (GiftManager::giftsRarity.empty()) GiftManager::giftsRarity = BagTableRows();
    return GiftManager::giftsRarity;
}

// Returns the first type whose running sum exceeds r: 0.9 passes 0 and 0.8 and stops at 0.96,
// giving type 2. An r of 1 exceeds no sum and falls through to the last row.
int32_t WonBagType(float r) {
    const std::vector<GiftRarity>& rows = EnsureBagTable();
    // Single-precision sums, as the weights are kept: 0.8, 0.96, 0.99 and exactly 1 at the end.
    float sum = 0;
    for (size_t type = 0; type < rows.size(); ++type) {
        sum += rows[type].winChance;
        if (sum > r) return static_cast<int32_t>(type);
    }
    return static_cast<int32_t>(rows.size()) - 1;
}

// The court count is a floor: three courts with leagues 1, 2 and 5 give 5, with leagues all 1 they
// give 3.
int32_t LargestLeague(const std::vector<game_records::Scenes>& courts) {
    int32_t largest = static_cast<int32_t>(courts.size());
    for (const auto& court : courts) largest = std::max(largest, court.league);
    return largest;
}

int32_t GameLeagueBound() {
    const GameData* gd = GameData::instance.get();
    return gd ? LargestLeague(gd->ScenesList) : 0;
}

namespace {
// A maxLeague of 0, as GameLeagueBound gives without GameData, means no upper limit: league 9
// stays 9, while a limit of 6 makes it 6.
int32_t ClampLeague(int32_t league, int32_t maxLeague) {
    league = std::max(league, 1);
    return maxLeague > 0 ? std::min(league, maxLeague) : league;
}
}  // namespace

void NormalizeGiftSlots(std::vector<GiftData>& gifts, int32_t maxLeague) {
    const auto& defaults = DefaultGiftSlots();
    // Only missing slots are added, so an empty list gains the ready starting bag; slots past
    // kBagSlotCount are left untouched.
    for (size_t i = gifts.size(); i < kBagSlotCount; ++i) gifts.push_back(defaults[i]);
    for (size_t i = 0; i < kBagSlotCount; ++i) {
        GiftData& slot = gifts[i];
        const bool typeOk = slot.rarity >= 0 && slot.rarity < kBagTypeCount;
        const bool stateOk = slot.state >= gift_state::kEmpty && slot.state <= gift_state::kReady;
        // A broken slot becomes empty even where the default is ready, so bad data does not turn
        // into a free bag.
        if (!typeOk || !stateOk) slot = GiftData(defaults[i].rarity, defaults[i].league, gift_state::kEmpty);
        slot.league = ClampLeague(slot.league, maxLeague);
    }
}

// False means every slot was taken and the profile is unchanged.
bool PutWonBag(UserDataModel& profile, int32_t type, int32_t league) {
    const size_t used = std::min(profile.gifts.size(), kBagSlotCount);
    for (size_t i = 0; i < used; ++i) {
        GiftData& slot = profile.gifts[i];
        if (slot.state != gift_state::kEmpty) continue;
        slot = GiftData(type, league, gift_state::kLocked);
        return true;
    }
    return false;
}

int32_t GiveWonBag(engine::Engine& engine, bool won, int32_t league, float r) {
    engine.log().Write("getGiftWin");
    const int32_t type = WonBagType(r);
    // The type is returned even when no bag is given, on a loss, without GameData or with full
    // slots, so it does not prove that one was stored.
    if (!won) return type;
    // The profile GameData holds at this moment: a profile replaced since (a server reply, a
    // restart) must get the bag, not the one that was current when the menu was built.
    GameData* gd = GameData::instance.get();
    if (!gd) return type;
    if (PutWonBag(gd->UserData, type, ClampLeague(league, GameLeagueBound()))) gd->SaveUserData();
    return type;
}

int32_t BagService::getGiftWin(bool won, int32_t league) {
    // Takes a value from the stream on a loss too, so the stream advances the same way whatever
    // the result.
    return getGiftWinWithDraw(won, league, engine().random().Stream(kBagRandomStream).Value());
}

int32_t BagService::getGiftWinWithDraw(bool won, int32_t league, float r) {
    return GiveWonBag(engine(), won, league, r);
}

void BagService::Awake() {
    // A second service removes its own object and returns before it can replace the instance.
    if (instance && instance.get() != this) {
        engine().DestroyImmediate(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
    EnsureBagTable();
    // Every reader indexes the pictures by bag type: there must be one entry per type.
    if (giftImages.size() < static_cast<size_t>(kBagTypeCount)) {
        engine().log().Write("BagService: " + std::to_string(giftImages.size()) + " bag pictures configured, " +
                             std::to_string(kBagTypeCount) + " needed; the others stay empty");
        // Keeps the configured pictures at their indexes and adds empty entries at the end.
        giftImages.resize(static_cast<size_t>(kBagTypeCount));
    }
}

// Reward bags: the bag-type table, the player's bag slots and the bag won after a match.
//
// The table, the bag pictures and getGiftWin live in BagService, a component on a kept object made
// at start-up, because the results screen needs them while the menu scene (where the bag manager
// GiftManager sits) is not loaded. GiftManager is the menu's component and works on the service;
// GiftManager::instance is empty while no menu is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game_state/records.h"
#include "platform/core/engine.h"
#include "platform/image/picture.h"

// One row of the bag-type table; its index is the bag type.
struct GiftRarity {
    int32_t rarityId = 0;
    std::string bagName;
    int32_t unlockSeconds = 0;
    int32_t openNowCoins = 0;
    float winChance = 0;
    int32_t cardCount = 0;
    float coinsChance = 0;
    GiftRarity() = default;
    GiftRarity(int32_t rarityId_, std::string bagName_, int32_t unlockSeconds_, int32_t openNowCoins_,
               float winChance_, int32_t cardCount_, float coinsChance_);
};

// Bag types 0..4, the table's rows: "RED BAG", "WHITE BAG", "GYM BAG", "PRO BAG", "EPIC BAG".
inline constexpr int32_t kBagTypeCount = 5;
// The slots a profile uses; stored slots beyond these are kept as they are and never used.
inline constexpr size_t kBagSlotCount = 4;
// The random stream every bag draw comes from.
inline constexpr const char* kBagRandomStream = "bags";

// Slot states, as GiftData.state keeps them.
namespace gift_state {
inline constexpr int32_t kEmpty = 0;      // its type and league are overwritten when a bag is won
inline constexpr int32_t kLocked = 1;     // won, not unlocking yet
inline constexpr int32_t kUnlocking = 2;  // its unlock timer runs
inline constexpr int32_t kReady = 3;      // ready to open
inline constexpr int32_t kNotASlot = 4;   // a shop or reward bag bound to a view; never kept in a profile
}  // namespace gift_state

// The slots of a new player, by slot id: a ready "RED BAG" of league 1 and three empty slots.
const std::array<GiftData, kBagSlotCount>& DefaultGiftSlots();

// The five rows of the bag-type table, in type order.
std::vector<GiftRarity> BagTableRows();
// Fills GiftManager::giftsRarity when it is still empty (once per run) and returns it.
const std::vector<GiftRarity>& EnsureBagTable();

// The type of a won bag for a draw r in [0, 1]: a pick weighted by the rows' winChance. The rows are
// walked in type order with a running sum; the first row whose sum exceeds r gives its type, and a
// draw that no sum exceeds (r = 1) gives the last type.
int32_t WonBagType(float r);

// The largest league the game gives: the number of court rows, or the largest `league` of a row when
// that is larger. 0 for an empty table.
int32_t LargestLeague(const std::vector<game_records::Scenes>& courts);
// LargestLeague of the court table GameData holds; 0 while no GameData or no table is known.
int32_t GameLeagueBound();

// Gives `gifts` at least kBagSlotCount slots, the missing ones from DefaultGiftSlots by position. In
// the first kBagSlotCount slots, a slot with a type outside 0..4 or a state outside 0..3 becomes its
// position's empty slot, and a league is clamped to 1..maxLeague (only lifted to 1 when maxLeague is
// 0 or less: no table known). Slots beyond are left untouched. Running it twice changes nothing more.
void NormalizeGiftSlots(std::vector<GiftData>& gifts, int32_t maxLeague);

// Puts a won bag of `type` and `league` into the first empty slot of the used ones, locked. Returns
// false (and changes nothing) when every used slot is taken.
bool PutWonBag(UserDataModel& profile, int32_t type, int32_t league);

// The whole after-match step on `engine`: the log line "getGiftWin", the type for the draw r and, when
// `won`, the bag put into the profile GameData holds now (league clamped as the normalisation clamps
// it), saved only when a slot was filled. Returns the type, also when not won.
int32_t GiveWonBag(engine::Engine& engine, bool won, int32_t league, float r);

class BagService : public engine::Component {
    HOOPS_COMPONENT(BagService)
public:
    // The kept service of this run; a later copy destroys itself when it is created.
    static engine::Ref<BagService> instance;

    // Bag pictures by bag type (five; padded with empty pictures when fewer are configured).
    std::vector<engine::SpritePtr> giftImages;

    // The type of the bag won after a match (0..4), drawn from the bag stream. When `won`, the bag
    // goes into the first empty slot of the profile GameData holds now, with `league` (kept within
    // the court table), locked, and the profile is saved; with every slot taken nothing is stored or
    // saved. Writes "getGiftWin" to the log.
    int32_t getGiftWin(bool won, int32_t league);
    // getGiftWin with the draw given instead of taken from the bag stream.
    int32_t getGiftWinWithDraw(bool won, int32_t league, float r);

    void Awake() override;
};

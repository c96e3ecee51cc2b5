/*
 * Waking publishes this manager, borrows the service's bag pictures when it has none, then fills a
 * slotless profile and the bag table. A won bag goes through the kept service or, without one,
 * through the same shared step.
 */
#include "rewards/gift_manager.h"

#include "game_state/game_data.h"

engine::Ref<GiftManager> GiftManager::instance;
std::vector<GiftRarity> GiftManager::giftsRarity;

UserDataModel* GiftManager::userData() const {
    GameData* gd = GameData::instance.get();
    return gd ? &gd->UserData : nullptr;
}

void GiftManager::InitGifts() {
    // Only a wholly empty list is filled; a profile with even one stored slot keeps its list
    // unchanged.
    if (UserDataModel* profile = userData(); profile && profile->gifts.empty()) {
        const auto& defaults = DefaultGiftSlots();
        profile->gifts.assign(defaults.begin(), defaults.end());
    }
    EnsureBagTable();
}

int32_t GiftManager::getGiftWin(bool won, int32_t league) {
    if (BagService* bags = BagService::instance.get()) return bags->getGiftWin(won, league);
    // No start-up scene ran (a menu built on its own): the same step, on this manager's engine.
    return GiveWonBag(engine(), won, league, engine().random().Stream(kBagRandomStream).Value());
}

void GiftManager::Awake() {
    instance = this;
    if (giftImages.empty())
        if (const BagService* bags = BagService::instance.get()) giftImages = bags->giftImages;
    InitGifts();
}

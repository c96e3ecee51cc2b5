// GiftManager: the bag manager, a component of the menu scene. When it wakes it becomes `instance`,
// makes sure the bag-type table exists and gives a profile without slots its default slots. The table
// and the won-bag step belong to the kept BagService; this component works on it, so the results
// screen never needs the menu to be loaded.
//
// `instance` reads empty once the manager's scene is gone (it is a weak handle).
#pragma once

#include <cstdint>
#include <vector>

#include "game_state/records.h"
#include "platform/core/engine.h"
#include "platform/image/picture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/bags.h"
#include "rewards/gift.h"

class GiftManager : public engine::Component {
    HOOPS_COMPONENT(GiftManager)
public:
    // The last manager created, while its scene is loaded.
    static engine::Ref<GiftManager> instance;
    // The bag-type table, by bag type; empty until the first BagService or GiftManager of the run
    // fills it, and then unchanged until the game ends.
    static std::vector<GiftRarity> giftsRarity;

    // Bag pictures by bag type; the service's pictures when none are configured on the manager.
    std::vector<engine::SpritePtr> giftImages;
    // The bag details dialog (it carries a Gift).
    engine::Ref<engine::GameObject> giftDialog;
    // The slot views; index = slot id.
    std::vector<engine::Ref<Gift>> giftsGO;
    // The bag opening dialog and its parts.
    engine::Ref<engine::GameObject> openGiftDialog;
    engine::Ref<engine::Image> giftImage;
    engine::Ref<engine::GameObject> tapText;
    engine::Ref<engine::GameObject> cardGO;
    engine::Ref<engine::Text> cardTitleText;
    engine::Ref<engine::Text> cardCountText;
    // The next reward card the opening reveals.
    int32_t rewardIndex = 0;
    engine::Ref<engine::GameObject> bagModel;

    // The profile the bag slots live in: the one GameData holds now (null while there is no GameData).
    // Read at each use rather than kept, so a profile replaced after the menu was built still gets
    // its bags.
    UserDataModel* userData() const;

    // Gives the current profile the default slots when it has none, and builds the bag-type table
    // when it is still empty. Saves nothing: the slots reach the store with the next save.
    void InitGifts();

    // The won bag after a match, through BagService (see BagService::getGiftWin).
    int32_t getGiftWin(bool won, int32_t league);

    void Awake() override;
};

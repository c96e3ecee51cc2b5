// Game-wide run-time state that is never stored: the social identity, the fake rivals, the tournament
// and reward-bag flags. Static fields only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_state/records.h"
#include "platform/core/handle.h"

class FacebookController;

class Modules {
public:
    static engine::Ref<FacebookController> myFBController;
    static std::string myFBId;
    static std::string myFBName;
    static engine::SpritePtr myFBAvatar;
    static std::string myFBAvatarLink;
    static std::vector<FakePlayer> listPlayerFake;
    static int32_t indexFakePlayer;
    static bool isInTournament;
    static int32_t tempRound;
    static bool autoShowTournament;
    static bool getRewardBag;
    static int32_t idBagReward;

    // Back to the values of a fresh launch (tests and the driver start many runs in one process).
    static void Reset();
};

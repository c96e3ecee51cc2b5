/*
 * Defines the shared statics with their launch values, which Reset puts back one by one. The two
 * lists must agree: a field added here but left out of Reset would carry its value into the next
 * run.
 */
#include "game_state/modules.h"

engine::Ref<FacebookController> Modules::myFBController;
std::string Modules::myFBId;
std::string Modules::myFBName;
engine::SpritePtr Modules::myFBAvatar;
std::string Modules::myFBAvatarLink;
std::vector<FakePlayer> Modules::listPlayerFake;
int32_t Modules::indexFakePlayer = -1;
bool Modules::isInTournament = false;
int32_t Modules::tempRound = -1;
bool Modules::autoShowTournament = false;
bool Modules::getRewardBag = false;
int32_t Modules::idBagReward = -1;

void Modules::Reset() {
    myFBController.reset();
    myFBId.clear();
    myFBName.clear();
    myFBAvatar.reset();
    myFBAvatarLink.clear();
    listPlayerFake.clear();
    indexFakePlayer = -1;
    isInTournament = false;
    tempRound = -1;
    autoShowTournament = false;
    getRewardBag = false;
    idBagReward = -1;
}

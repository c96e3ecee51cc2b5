// The plain records the whole game shares: the player profile, the configured table rows, a bag slot,
// a fake rival, the server command, and the enumerations of the match mode and the court difficulty.
// The JSON key order of the profile is its declaration order below; stored profiles and the game
// server rely on it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/image/picture.h"
#include "platform/json/json_record.h"

enum class PlayMode : int32_t { Offline = 0, Race = 1, Career = 2 };

enum class SceneDifficulty : int32_t { Novice = 0, Professional = 1, Champion = 2, Star = 3, Superstar = 4 };

// One bag slot of the profile.
struct GiftData {
    int32_t rarity = 0;  // bag type: row of the bag-type table
    int32_t league = 0;
    int32_t state = 0;   // 0 empty, 1 won and locked, 2 unlocking, 3 ready, 4 shop/reward bag (never stored)
    GiftData() = default;
    GiftData(int32_t rarity_, int32_t league_, int32_t state_) : rarity(rarity_), league(league_), state(state_) {}
    bool operator==(const GiftData&) const = default;
};

// The player profile. Created empty (texts unset, numbers 0, lists empty); a profile in use always
// comes from the JSON reader, so every field holds a value.
struct UserDataModel {
    std::string UserName;
    std::string UserFBID;
    std::string UserEmail;
    int32_t UserBall = 0;
    std::string OpenBalls;
    std::string HourlyRewarded;
    std::string DailyRewarded;
    int32_t Cash = 0;
    int32_t Trophies = 0;
    int32_t TrophiesMax = 0;
    int32_t Coins = 0;
    int32_t Points = 0;
    int32_t Winings = 0;
    int32_t Played = 0;
    int32_t RaceRecord = 0;
    int32_t Rank = 0;
    int32_t Tutorial = 0;
    std::string freeGiftTimeStart;
    std::string goalGiftTimeStart;
    std::string giftTimeStart;
    int32_t giftGoals = 0;
    std::vector<GiftData> gifts;
    std::vector<int32_t> cards;
    bool operator==(const UserDataModel&) const = default;
};

// The body of every request to the game server.
struct ServerCommand {
    std::string Command;
    std::string UserFBID;
    std::string UserData;
};

// The table rows live in a namespace of their own: the game names them GameData::Ball and
// GameData::Scenes, and "Ball" alone is the match's component on the player's ball.
namespace game_records {

// One row of the ball table; the id equals the row's index.
struct Ball {
    float Precision = 0;
    float Bounce = 0;
    float Spin = 0;
    float Accuracy = 0;
    int32_t Price = 0;
    engine::SpritePtr Image;
    engine::TexturePtr Texture;
    int32_t id = 0;
    int32_t league = 0;
    int32_t rarity = 0;  // 0 "COMMON", 1 "RARE", 2 "EPIC"
    std::string title;
    int32_t cards = 0;
    bool tournament = false;
};

// One row of the court table: one court and one league.
struct Scenes {
    int32_t SceneId = 0;
    std::string SceneName;
    engine::SpritePtr SceneImage;
    engine::SpritePtr TitleImage;
    std::string StageName;
    int32_t SceneEntryFee = 0;
    int32_t SceneCashPrize = 0;
    int32_t ScenePointsPrize = 0;
    int32_t SceneTime = 0;
    SceneDifficulty Difficulty = SceneDifficulty::Novice;
    std::string title;
    int32_t league = 0;
    int32_t trophyMax = 0;
    int32_t trophyOpen = 0;
    int32_t trophyWin = 0;
    int32_t trophyLose = 0;
    int32_t entryFee = 0;
};

}  // namespace game_records

// A fake rival shown when the server gives none.
struct FakePlayer {
    std::string namePlayer;
    engine::SpritePtr avatarPlayer;
    FakePlayer() = default;
    FakePlayer(std::string name, engine::SpritePtr picture) : namePlayer(std::move(name)), avatarPlayer(std::move(picture)) {}
};

// Money additions saturate at the 32-bit maximum instead of wrapping to a negative balance.
inline int32_t SaturatingAdd(int32_t value, int64_t delta) {
    int64_t sum = static_cast<int64_t>(value) + delta;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

template <>
struct engine::json::Fields<GiftData> {
    static constexpr auto list = std::make_tuple(engine::json::Field("rarity", &GiftData::rarity),
                                                 engine::json::Field("league", &GiftData::league),
                                                 engine::json::Field("state", &GiftData::state));
};

template <>
struct engine::json::Fields<UserDataModel> {
    using M = UserDataModel;
    static constexpr auto list = std::make_tuple(
        engine::json::Field("UserName", &M::UserName), engine::json::Field("UserFBID", &M::UserFBID),
        engine::json::Field("UserEmail", &M::UserEmail), engine::json::Field("UserBall", &M::UserBall),
        engine::json::Field("OpenBalls", &M::OpenBalls), engine::json::Field("HourlyRewarded", &M::HourlyRewarded),
        engine::json::Field("DailyRewarded", &M::DailyRewarded), engine::json::Field("Cash", &M::Cash),
        engine::json::Field("Trophies", &M::Trophies), engine::json::Field("TrophiesMax", &M::TrophiesMax),
        engine::json::Field("Coins", &M::Coins), engine::json::Field("Points", &M::Points),
        engine::json::Field("Winings", &M::Winings), engine::json::Field("Played", &M::Played),
        engine::json::Field("RaceRecord", &M::RaceRecord), engine::json::Field("Rank", &M::Rank),
        engine::json::Field("Tutorial", &M::Tutorial),
        engine::json::Field("freeGiftTimeStart", &M::freeGiftTimeStart),
        engine::json::Field("goalGiftTimeStart", &M::goalGiftTimeStart),
        engine::json::Field("giftTimeStart", &M::giftTimeStart), engine::json::Field("giftGoals", &M::giftGoals),
        engine::json::Field("gifts", &M::gifts), engine::json::Field("cards", &M::cards));
};

template <>
struct engine::json::Fields<ServerCommand> {
    static constexpr auto list = std::make_tuple(engine::json::Field("Command", &ServerCommand::Command),
                                                 engine::json::Field("UserFBID", &ServerCommand::UserFBID),
                                                 engine::json::Field("UserData", &ServerCommand::UserData));
};

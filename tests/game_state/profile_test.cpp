// The profile's JSON form, its default, the lenient reader and the one normalisation.
#include <gtest/gtest.h>

#include <limits>

#include "game_state/profile.h"
#include "platform/core/log.h"

namespace {

// The tests that inspect the log or read through it share this fixture. GoogleTest builds a new
// one for each test, so the log starts fresh and lines counted in one test cannot come from
// another.
struct ProfileTest : ::testing::Test {
    // Quiet does not stop the recording: tests below still find their lines through log.lines()
    // and Contains().
    ProfileTest() { log.SetQuiet(true); }
    UserDataModel Read(const std::string& text) {
        auto p = ReadProfile(text, 13, log);
        // A failure here does not end the test, so value_or supplies a plain model and the
        // caller's checks still run.
        EXPECT_TRUE(p.has_value()) << text;
        return p.value_or(UserDataModel{});
    }
    engine::Log log;
};

TEST_F(ProfileTest, DefaultProfileReadsToTheNewPlayerValues) {
    UserDataModel p;
    // Goes straight to the JSON reader, past ReadProfile and its normalisation. That is why cards
    // is still empty here, while a profile from Read() has been padded to 13 cards.
    auto r = engine::json::Read(kDefaultProfileJson, p, engine::json::ReadMode::Lenient);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.issues.empty());
    EXPECT_EQ(p.Cash, 350);
    EXPECT_EQ(p.Coins, 20);
    EXPECT_EQ(p.Points, 5);
    EXPECT_EQ(p.Played, 1);
    EXPECT_EQ(p.Trophies + p.TrophiesMax + p.Winings + p.RaceRecord + p.Rank + p.Tutorial + p.UserBall, 0);
    EXPECT_EQ(p.OpenBalls, "0");
    EXPECT_EQ(p.DailyRewarded, "01-01-2017 12:00");
    EXPECT_TRUE(p.freeGiftTimeStart.empty() && p.goalGiftTimeStart.empty() && p.giftTimeStart.empty());
    EXPECT_TRUE(p.gifts.empty());
    EXPECT_TRUE(p.cards.empty());
}

TEST_F(ProfileTest, WritesEveryFieldInDeclarationOrderCompactly) {
    UserDataModel p;
    p.UserName = "A";
    p.gifts = {GiftData(1, 2, 3)};
    p.cards = {4, 5};
    // The whole text is compared, so names, order and spacing all count. Writing does not
    // normalise: OpenBalls stays empty and cards keeps just its two items.
    EXPECT_EQ(ProfileToJson(p),
              R"J({"UserName":"A","UserFBID":"","UserEmail":"","UserBall":0,"OpenBalls":"","HourlyRewarded":"",)J"
              R"J("DailyRewarded":"","Cash":0,"Trophies":0,"TrophiesMax":0,"Coins":0,"Points":0,"Winings":0,)J"
              R"J("Played":0,"RaceRecord":0,"Rank":0,"Tutorial":0,"freeGiftTimeStart":"","goalGiftTimeStart":"",)J"
              R"J("giftTimeStart":"","giftGoals":0,"gifts":[{"rarity":1,"league":2,"state":3}],"cards":[4,5]})J");
}

TEST_F(ProfileTest, RoundTripKeepsEveryValue) {
    UserDataModel p = Read(kDefaultProfileJson);
    p.UserName = "Zoë \"Z\" <3";
    p.freeGiftTimeStart = "12/31/2026 10:00:00";
    p.gifts = {GiftData(0, 1, 3), GiftData(4, 8, 1), GiftData(2, 3, 2), GiftData(3, 4, 0)};  // every loaded profile has four
    // Index 12 exists because reading padded the list to 13 cards.
    p.cards[12] = 7;
    p.Cash = std::numeric_limits<int32_t>::max();
    // Reading normalises again, so equality holds only for a profile already in normal form: no
    // negative amounts, at least 13 cards and the four gifts set above.
    EXPECT_EQ(Read(ProfileToJson(p)), p);
}

TEST_F(ProfileTest, WrongTypesTakeTheirDefaultWithALogLineAndTheRestIsUsed) {
    UserDataModel p = Read(
        R"J({"Cash":3.7,"Coins":"abc","Played":99999999999,"Points":"12","UserName":5,"Trophies":-4,"cards":[1,"x",2]})J");
    // The fallback is the new player's 350, not the 0 of a plain UserDataModel.
    EXPECT_EQ(p.Cash, 350);   // a fraction is not silently truncated
    EXPECT_EQ(p.Coins, 20);
    EXPECT_EQ(p.Played, 1);   // beyond 32 bits
    EXPECT_EQ(p.Points, 12);  // a quoted integer is a number
    EXPECT_EQ(p.UserName, "Guest (You)");
    EXPECT_EQ(p.Trophies, 0);  // below 0 becomes 0
    EXPECT_EQ(p.cards[0], 1);
    // An unreadable list item becomes 0 in its own place, so the 2 behind it keeps index 2.
    EXPECT_EQ(p.cards[1], 0);
    EXPECT_EQ(p.cards[2], 2);
    for (const char* field : {"Cash", "Coins", "Played", "UserName", "cards[1]"}) {
        bool found = false;
        // The space after the name keeps a longer name with the same beginning from matching.
        for (const auto& l : log.lines()) found |= l.find(std::string("field ") + field + " ") != std::string::npos;
        EXPECT_TRUE(found) << field;
    }
}

TEST_F(ProfileTest, AHostileTextDoesNotFloodTheLog) {
    std::string cards = "[";
    for (int i = 0; i < 5000; ++i) cards += i ? ",\"x\"" : "\"x\"";
    auto p = ReadProfile("{\"cards\":" + cards + "]}", 13, log);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->cards.size(), 5000u);
    // Of the 5000 bad items 20 get their own line and one closing line counts the rest: 5000 - 20
    // = 4980, and 20 + 1 = 21 lines.
    EXPECT_LE(log.lines().size(), 21u);
    EXPECT_TRUE(log.Contains("4980 more fields were unreadable"));
}

TEST_F(ProfileTest, OnlyANonObjectTextIsUnreadable) {
    for (const char* text : {"", "nope", "[]", "5", "\"x\"", "{\"Cash\":"})
        EXPECT_FALSE(ReadProfile(text, 13, log).has_value()) << text;
    EXPECT_TRUE(ReadProfile("{}", 13, log).has_value());
}

TEST_F(ProfileTest, Normalisation) {
    struct Case {
        const char* openBalls;
        int userBall;
        const char* wantOpen;
        int wantBall;
    } cases[] = {
        {"0,10", 10, "0,10", 10},
        {"3,x,,5", 3, "0,3,5", 3},  // junk items dropped, ball 0 always owned
        {"", 12, "0", 12},          // in range, not owned: left to the menu
        {"0", 13, "0", 0},          // outside the table
        {"0", -1, "0", 0},
        {"0,-2,1.5,+4,7", 0, "0,7", 0},
    };
    for (const auto& c : cases) {
        UserDataModel p;
        p.OpenBalls = c.openBalls;
        p.UserBall = c.userBall;
        // With a table of 13 balls the valid indices are 0 to 12, so 12 passes the range check and
        // 13 falls back to ball 0.
        NormalizeProfile(p, 13);
        EXPECT_EQ(p.OpenBalls, c.wantOpen) << c.openBalls;
        EXPECT_EQ(p.UserBall, c.wantBall) << c.openBalls;
        EXPECT_EQ(p.cards.size(), 13u);
    }
    UserDataModel p;
    p.Cash = -5;
    p.Coins = -1;
    p.Rank = -3;
    // Two items beyond the 13 cards, all negative, show that the extra ones are raised to 0 as
    // well.
    p.cards = std::vector<int32_t>(15, -1);
    NormalizeProfile(p, 13);
    EXPECT_EQ(p.Cash, 0);
    EXPECT_EQ(p.Coins, 0);
    EXPECT_EQ(p.Rank, 0);
    EXPECT_EQ(p.cards.size(), 15u);  // longer lists are kept
    EXPECT_EQ(p.cards[14], 0);
}

TEST(ProfileRules, BallOwnershipComparesWholeItems) {
    EXPECT_TRUE(IsBallOwned("0,10", 10));
    EXPECT_FALSE(IsBallOwned("0,10", 1));
    EXPECT_TRUE(IsBallOwned("0,10", 0));
    EXPECT_FALSE(IsBallOwned("0,12", 2));
    // An empty list owns nothing, not even ball 0; it is NormalizeProfile that puts the 0 in.
    EXPECT_FALSE(IsBallOwned("", 0));
}

TEST(ProfileRules, MoneySaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The plain 32-bit sum would overflow, so the result stops at the maximum.
    EXPECT_EQ(SaturatingAdd(kMax - 5, 100), kMax);
    EXPECT_EQ(SaturatingAdd(10, 5), 15);
    // There is no floor at 0 here; negative amounts are raised to 0 by NormalizeProfile.
    EXPECT_EQ(SaturatingAdd(10, -20), -10);
}

}  // namespace

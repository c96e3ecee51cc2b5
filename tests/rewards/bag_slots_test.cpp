// The bag slots every loaded profile gets from the one normalisation: at least four, the missing
// ones from the default slots by position, bad values in the used four made empty, leagues within the
// court table, extra stored slots kept untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_state/game_data.h"
#include "game_state/profile.h"
#include "platform/core/engine.h"
#include "rewards/bags.h"

namespace {

using Slots = std::vector<GiftData>;

const Slots kDefaults = {GiftData(0, 1, 3), GiftData(1, 2, 0), GiftData(2, 3, 0), GiftData(3, 4, 0)};

TEST(BagSlots, TheDefaultSlotsAreAReadyRedBagAndThreeEmptySlots) {
    const auto& defaults = DefaultGiftSlots();
    EXPECT_EQ(Slots(defaults.begin(), defaults.end()), kDefaults);
}

TEST(BagSlots, EveryProfileGetsFourUsableSlots) {
    struct Case {
        const char* what;
        Slots in;
        Slots want;
    } const cases[] = {
        {"no slots: all four defaults", {}, kDefaults},
        {"one slot: three empty defaults", {GiftData(2, 5, 1)},
         {GiftData(2, 5, 1), GiftData(1, 2, 0), GiftData(2, 3, 0), GiftData(3, 4, 0)}},
        {"three slots: the last default", {GiftData(0, 1, 0), GiftData(4, 3, 3), GiftData(1, 1, 2)},
         {GiftData(0, 1, 0), GiftData(4, 3, 3), GiftData(1, 1, 2), GiftData(3, 4, 0)}},
        {"slots beyond the fourth are kept as they are",
         {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(3, 4, 0), GiftData(9, -3, 7), GiftData(4, 99, 4)},
         {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(3, 4, 0), GiftData(9, -3, 7), GiftData(4, 99, 4)}},
        {"a type or state out of range empties the slot",
         {GiftData(5, 2, 1), GiftData(-1, 2, 1), GiftData(1, 2, 4), GiftData(2, 2, -1)}, {
             GiftData(0, 1, 0), GiftData(1, 2, 0), GiftData(2, 3, 0), GiftData(3, 4, 0)}},
        {"leagues are clamped to 1..8",
         {GiftData(1, 0, 1), GiftData(1, -7, 1), GiftData(1, 9, 3), GiftData(1, 8, 2)},
         {GiftData(1, 1, 1), GiftData(1, 1, 1), GiftData(1, 8, 3), GiftData(1, 8, 2)}},
    };
    engine::Log log;
    log.SetQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Slots slots = c.in;
        NormalizeGiftSlots(slots, 8);
        EXPECT_EQ(slots, c.want);
        Slots again = slots;
        NormalizeGiftSlots(again, 8);
        EXPECT_EQ(again, slots);  // the loader's round trip relies on it

        // The same through the profile reader, and back through the profile's own save.
        UserDataModel p;
        p.gifts = c.in;
        auto read = ReadProfile(ProfileToJson(p), 13, log, 8);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->gifts, c.want);
        auto reread = ReadProfile(ProfileToJson(*read), 13, log, 8);
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(*reread, *read);
    }
}

TEST(BagSlots, ADefaultLeagueAboveTheTableIsClampedToo) {
    Slots slots;
    NormalizeGiftSlots(slots, 2);
    EXPECT_EQ(slots, (Slots{GiftData(0, 1, 3), GiftData(1, 2, 0), GiftData(2, 2, 0), GiftData(3, 2, 0)}));
}

// A loaded profile is bounded by the court table GameData holds; before any table is known a league
// is only lifted to 1.
TEST(BagSlots, TheBoundComesFromTheCourtTableWhenNoneIsPassed) {
    engine::Log log;
    log.SetQuiet(true);
    const std::string text = R"({"gifts":[{"rarity":1,"league":99,"state":1},{"rarity":1,"league":0,"state":1}]})";
    GameData::ResetStatics();
    auto unbounded = ReadProfile(text, 13, log);
    ASSERT_TRUE(unbounded.has_value());
    EXPECT_EQ(unbounded->gifts[0].league, 99);
    EXPECT_EQ(unbounded->gifts[1].league, 1);

    engine::Engine eng;
    eng.log().SetQuiet(true);
    auto* gd = eng.CreateObject("GameData")->AddComponent<GameData>();
    gd->SetEnabled(false);
    gd->ScenesList.resize(3);
    gd->ScenesList[2].league = 5;
    EXPECT_EQ(GameLeagueBound(), 5);
    auto bounded = ReadProfile(text, 13, log);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->gifts[0].league, 5);
    auto passed = ReadProfile(text, 13, log, 7);  // a bound passed in wins
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->gifts[0].league, 7);
}

TEST(BagSlots, PutWonBagUsesOnlyTheFirstFourSlots) {
    UserDataModel p;
    p.gifts = {GiftData(0, 1, 3), GiftData(1, 2, 1), GiftData(2, 3, 2), GiftData(3, 4, 3), GiftData(0, 1, 0)};
    EXPECT_FALSE(PutWonBag(p, 2, 3));
    EXPECT_EQ(p.gifts[4], GiftData(0, 1, 0));
    p.gifts[2].state = gift_state::kEmpty;
    EXPECT_TRUE(PutWonBag(p, 2, 3));
    EXPECT_EQ(p.gifts[2], GiftData(2, 3, gift_state::kLocked));
}

}  // namespace

// The price and the amounts of a bag by type and league, against the worked tables of leagues 1 to 5,
// and the values around them (league 0, types outside the table, leagues too large for 32 bits).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "rewards/gift.h"

namespace {

using Three = std::array<int32_t, 3>;
using Two = std::array<int32_t, 2>;

// [league - 1][bag type], types in the order RED, WHITE, GYM, PRO, EPIC.
constexpr int32_t kCost[5][5] = {
    {1, 23, 140, 512, 1398}, {1, 30, 185, 676, 1844}, {2, 35, 218, 795, 2169},
    {2, 39, 244, 891, 2433}, {2, 43, 267, 975, 2660},
};
// Indexed like the cost table, so kGuaranteed[2][2] = {6, 7, 0} belongs to GYM in league 3. A zero
// marks a slot that the type leaves empty: RED and WHITE fill one slot, GYM two, PRO and EPIC all
// three.
constexpr Three kGuaranteed[5][5] = {
    {{2, 0, 0}, {3, 0, 0}, {4, 5, 0}, {5, 6, 7}, {5, 7, 7}},
    {{3, 0, 0}, {4, 0, 0}, {5, 6, 0}, {6, 7, 8}, {7, 8, 9}},
    {{3, 0, 0}, {5, 0, 0}, {6, 7, 0}, {7, 8, 9}, {7, 9, 10}},
    {{4, 0, 0}, {5, 0, 0}, {6, 8, 0}, {7, 9, 10}, {8, 10, 11}},
    {{4, 0, 0}, {6, 0, 0}, {7, 8, 0}, {8, 10, 11}, {9, 11, 12}},
};
// Unlike the guaranteed counts, no slot here is ever zero, even for RED in league 1.
constexpr Three kBonus[5][5] = {
    {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {2, 2, 2}},
    {{1, 1, 1}, {1, 2, 2}, {2, 2, 2}, {2, 2, 3}, {2, 3, 3}},
    {{1, 1, 2}, {2, 2, 2}, {2, 2, 3}, {2, 3, 3}, {2, 3, 3}},
    {{1, 1, 2}, {2, 2, 2}, {2, 3, 3}, {2, 3, 3}, {3, 3, 4}},
    {{1, 2, 2}, {2, 2, 3}, {2, 3, 3}, {3, 3, 4}, {3, 4, 4}},
};
// The second number climbs far faster than the first: for EPIC it goes from 41 to 750 over the
// five leagues while the first goes from 5 to 13. It is the element that the huge-league test
// reads as [1].
constexpr Two kCoinsAndCash[5][5] = {
    {{3, 6}, {4, 14}, {4, 22}, {5, 32}, {5, 41}},
    {{5, 21}, {6, 48}, {6, 78}, {7, 110}, {7, 144}},
    {{6, 43}, {7, 100}, {8, 162}, {9, 229}, {9, 299}},
    {{7, 73}, {8, 167}, {10, 272}, {10, 384}, {11, 502}},
    {{8, 109}, {10, 250}, {11, 406}, {12, 574}, {13, 750}},
};

TEST(GiftAmounts, MatchTheWorkedTablesForEveryTypeAndLeague) {
    for (int32_t league = 1; league <= 5; ++league) {
        for (int32_t type = 0; type < 5; ++type) {
            SCOPED_TRACE("type " + std::to_string(type) + ", league " + std::to_string(league));
            // Leagues count from 1 but rows from 0, so league 1 reads row 0. Starting the loop at
            // league 0 would turn -1 into a huge index.
            const size_t l = static_cast<size_t>(league - 1), t = static_cast<size_t>(type);
            EXPECT_EQ(Gift::getCost(type, league), kCost[l][t]);
            EXPECT_EQ(Gift::GetGuaranteedCards(type, league), kGuaranteed[l][t]);
            EXPECT_EQ(Gift::GetBonusCardCounts(type, league), kBonus[l][t]);
            EXPECT_EQ(Gift::GetCoinsAndCash(type, league), kCoinsAndCash[l][t]);
        }
    }
}

TEST(GiftAmounts, LeagueZeroAndBadTypesGiveNothing) {
    for (int32_t type : {0, 2, 4}) {
        // The smallest int32_t matters because subtracting 1 from it, or negating it, would
        // overflow; the league has to be rejected before such arithmetic.
        for (int32_t league : {0, -1, std::numeric_limits<int32_t>::min()}) {
            EXPECT_EQ(Gift::getCost(type, league), 0);
            // The extra parentheses keep the commas inside the braces from being taken as separate
            // macro arguments.
            EXPECT_EQ(Gift::GetGuaranteedCards(type, league), (Three{0, 0, 0}));
            EXPECT_EQ(Gift::GetBonusCardCounts(type, league), (Three{0, 0, 0}));
            EXPECT_EQ(Gift::GetCoinsAndCash(type, league), (Two{0, 0}));
        }
    }
    // -1 and 5 sit just outside the valid range 0 to 4. League 3 is a valid one, so the type alone
    // must cause the zeros.
    for (int32_t type : {-1, 5, 99}) {
        EXPECT_EQ(Gift::getCost(type, 3), 0);
        EXPECT_EQ(Gift::GetGuaranteedCards(type, 3), (Three{0, 0, 0}));
        EXPECT_EQ(Gift::GetBonusCardCounts(type, 3), (Three{0, 0, 0}));
        EXPECT_EQ(Gift::GetCoinsAndCash(type, 3), (Two{0, 0}));
    }
}

TEST(GiftAmounts, AHugeLeagueSaturatesInsteadOfOverflowing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(Gift::GetCoinsAndCash(4, kMax)[1], kMax);
    // League 1048576 is far below the limit, yet even type 0 must already be capped there, so
    // treating only the largest league specially would not pass.
    EXPECT_EQ(Gift::GetCoinsAndCash(0, 1 << 20)[1], kMax);
    // Cost and cards are only required to stay positive, which catches a sum that wrapped to a
    // negative number without fixing the exact value.
    EXPECT_GT(Gift::getCost(4, kMax), 0);
    EXPECT_GT(Gift::GetGuaranteedCards(4, kMax)[2], 0);
}

}  // namespace

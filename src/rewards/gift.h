// Gift: the bag view (a slot of the menu, the details dialog, a shop or reward bag). For now it holds
// the amounts every opening uses, which depend on the bag type and league alone: the price to open a
// bag at once, the guaranteed and bonus cards by ball rarity, the coins and the cash.
//
// Every amount is worked in single precision, step by step in a fixed order, and taken to the nearest
// integer with an exact half going to the even neighbour, so the figures are the same on every
// machine. A league of 0 or less, or a type outside 0..4, gives 0 everywhere.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/engine.h"

class Gift : public engine::Component {
    HOOPS_COMPONENT(Gift)
public:
    // The chance of bonus cards, by bag type (rows) and ball rarity (columns: COMMON, RARE, EPIC).
    static constexpr std::array<std::array<float, 3>, 5> bonusCardChances = {{
        {0.05f, 0.025f, 0.0167f},
        {0.07f, 0.035f, 0.0233f},
        {0.1f, 0.05f, 0.0333f},
        {0.12f, 0.0689f, 0.0498f},
        {0.15f, 0.0923f, 0.0695f},
    }};
    // Cash paid per card, by ball rarity, when no ball of that rarity can take cards.
    static constexpr std::array<int32_t, 3> cashPerMissingCard = {15, 30, 50};

    // The price in coins of a bag of `type` and `league`.
    static int32_t getCost(int32_t type, int32_t league);
    // Guaranteed cards for COMMON, RARE, EPIC; RARE only from the "GYM BAG" up, EPIC only from the
    // "PRO BAG" up.
    static std::array<int32_t, 3> GetGuaranteedCards(int32_t type, int32_t league);
    // Bonus cards for COMMON, RARE, EPIC, for every bag type.
    static std::array<int32_t, 3> GetBonusCardCounts(int32_t type, int32_t league);
    // Coins first, then cash.
    static std::array<int32_t, 2> GetCoinsAndCash(int32_t type, int32_t league);
};

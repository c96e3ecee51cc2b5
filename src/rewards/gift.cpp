#include "rewards/gift.h"

#include <cmath>
#include <limits>

#include "rewards/bags.h"

namespace {

// The float overloads only: a double anywhere in a step would change the last digit of some amounts.
float PowF(float base, float exponent) { return std::pow(base, exponent); }
float SqrtF(float x) { return std::sqrt(x); }

// Nearest integer, an exact half to the even neighbour (the default rounding mode); a league so large
// that the amount leaves 32 bits gives the largest amount instead of an undefined conversion.
int32_t Nearest(float x) {
    const float n = std::nearbyint(x);
    if (!(n < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(n);
}

bool Counts(int32_t type, int32_t league) { return type >= 0 && type < kBagTypeCount && league > 0; }

}  // namespace

int32_t Gift::getCost(int32_t type, int32_t league) {
    if (!Counts(type, league)) return 0;
    const float L = static_cast<float>(league);
    const float r1 = static_cast<float>(type + 1);
    return Nearest(PowF(L, 0.4f) * PowF(r1, 4.5f));
}

std::array<int32_t, 3> Gift::GetGuaranteedCards(int32_t type, int32_t league) {
    std::array<int32_t, 3> cards = {0, 0, 0};
    if (!Counts(type, league)) return cards;
    const float L = static_cast<float>(league);
    const float r1 = static_cast<float>(type + 1);
    const float base = ((PowF(L, 0.3f) * 3.0f) * SqrtF(r1)) * 0.8f;
    for (int k = 0; k < 3; ++k) cards[static_cast<size_t>(k)] = Nearest(PowF(static_cast<float>(k + 1), 0.3f) * base);
    if (type < 2) cards[1] = 0;
    if (type < 3) cards[2] = 0;
    return cards;
}

std::array<int32_t, 3> Gift::GetBonusCardCounts(int32_t type, int32_t league) {
    std::array<int32_t, 3> cards = {0, 0, 0};
    if (!Counts(type, league)) return cards;
    const float L = static_cast<float>(league);
    const float r1 = static_cast<float>(type + 1);
    const float base = (PowF(L, 0.3f) * SqrtF(r1)) * 0.8f;
    for (int k = 0; k < 3; ++k) cards[static_cast<size_t>(k)] = Nearest(PowF(static_cast<float>(k + 1), 0.3f) * base);
    return cards;
}

std::array<int32_t, 2> Gift::GetCoinsAndCash(int32_t type, int32_t league) {
    if (!Counts(type, league)) return {0, 0};
    const float L = static_cast<float>(league);
    const float r1 = static_cast<float>(type + 1);
    const int32_t coins = Nearest((PowF(L, 0.6f) * 3.0f) * PowF(r1, 0.3f));
    const int32_t cash = Nearest(PowF(r1, 1.2f) * (PowF(L, 1.8f) * 6.0f));
    return {coins, cash};
}

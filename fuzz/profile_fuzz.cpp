// The stored profile and the game server's profile replies ("GetUserData", "GetUserRank") are read by
// one reader. Whatever the bytes, it must not crash, and a profile it accepts must come out normalised
// and survive its own save: written and read again, it is the same profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game_state/game_data.h"
#include "game_state/profile.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Log log;
    log.SetQuiet(true);
    log.Clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)IsGoodReply(std::string(text));
    auto profile = ReadProfile(text, 13, log);
    if (!profile) return 0;
    const UserDataModel& p = *profile;
    if (p.cards.size() < 13 || p.UserBall < 0 || p.UserBall >= 13 || p.Cash < 0 || p.Coins < 0 || p.Played < 0)
        std::abort();
    if (!IsBallOwned(p.OpenBalls, 0)) std::abort();
    for (char c : p.OpenBalls)
        if (c != ',' && (c < '0' || c > '9')) std::abort();
    auto again = ReadProfile(ProfileToJson(p), 13, log);
    if (!again || !(*again == p)) std::abort();
    return 0;
}

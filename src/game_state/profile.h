// The profile's JSON form, its default, and the one normalisation every loaded profile goes through
// (local, from the server, or from a rank reply), so the rest of the game can trust its values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game_state/records.h"

namespace engine {
class Log;
}

// The profile of a first launch, exactly as the game has always stored it: every value a JSON string.
extern const char* const kDefaultProfileJson;

std::string ProfileToJson(const UserDataModel& profile);

// The league bound of the normalisation when none is passed: the court table GameData holds.
inline constexpr int kLeagueBoundFromCourtTable = 0;

// Reads a profile text. Returns nothing when the text is not a JSON object. A field of the wrong type
// or out of range takes its value of a new profile, with one log line naming it; the rest is used.
// `ballCount` is the size of the ball table and `maxLeague` the largest league, for the normalisation.
std::optional<UserDataModel> ReadProfile(std::string_view text, int ballCount, engine::Log& log,
                                         int maxLeague = kLeagueBoundFromCourtTable);

// Pads `cards` to the ball count, puts a `UserBall` outside the table back to 0, keeps only decimal ids
// in `OpenBalls` (with "0" always owned), lifts money and counters below 0 to 0, and gives the profile
// its bag slots (NormalizeGiftSlots in rewards/bags.h) with leagues up to `maxLeague`. A `maxLeague`
// of 0 or less takes the bound of GameData's court table, and no upper bound while none is known.
void NormalizeProfile(UserDataModel& profile, int ballCount, int maxLeague = kLeagueBoundFromCourtTable);

// A ball is owned when its decimal id is one of the ","-separated items, compared whole.
bool IsBallOwned(std::string_view openBalls, int ballId);

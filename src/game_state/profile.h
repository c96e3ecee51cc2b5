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

// Reads a profile text. Returns nothing when the text is not a JSON object. A field of the wrong type
// or out of range takes its value of a new profile, with one log line naming it; the rest is used.
// `ballCount` is the size of the ball table, for the normalisation.
std::optional<UserDataModel> ReadProfile(std::string_view text, int ballCount, engine::Log& log);

// Pads `cards` to the ball count, puts a `UserBall` outside the table back to 0, keeps only decimal ids
// in `OpenBalls` (with "0" always owned), and lifts money and counters below 0 to 0.
void NormalizeProfile(UserDataModel& profile, int ballCount);

// A ball is owned when its decimal id is one of the ","-separated items, compared whole.
bool IsBallOwned(std::string_view openBalls, int ballId);

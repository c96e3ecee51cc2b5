/*
 * Turns profile text into a record the game can use, and a record back into text. ReadProfile
 * parses leniently, gives every top-level field reported as bad its value from the default text,
 * and hands the record to NormalizeProfile, which can also be called alone on a record already
 * filled. The default text is parsed once and shared by all later repairs. IsBallOwned searches
 * the same comma-separated list that NormalizeProfile rebuilds.
 */
#include "game_state/profile.h"

#include <algorithm>
#include <tuple>

#include "platform/core/log.h"
#include "rewards/bags.h"

const char* const kDefaultProfileJson =
    R"J({"UserName":"Guest (You)","UserFBID":"0","UserEmail":"","UserBall":"0","OpenBalls":"0",)J"
    R"J("HourlyRewarded":"01-01-2017 12:00","DailyRewarded":"01-01-2017 12:00","Points":"5","Cash":"350",)J"
    R"J("Winings":"0","Played":"1","RaceRecord":"0","Rank":"0","Tutorial":"0","Coins":"20","Trophies":"0",)J"
    R"J("TrophiesMax":"0"})J";

namespace {

// Nine digits stay below 1,000,000,000, so an accepted id fits a signed 32-bit integer. An empty
// item, a sign or a space fails.
bool IsDecimalId(std::string_view s) {
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value a new profile has for each field (the default text, read once).
const UserDataModel& NewProfile() {
    static const UserDataModel profile = [] {
        UserDataModel p;
        engine::json::Read(kDefaultProfileJson, p, engine::json::ReadMode::Lenient);
        return p;
    }();
    return profile;
}

// Copies one top-level field by its JSON name.
void CopyField(const UserDataModel& from, UserDataModel& to, std::string_view name) {
    // The fold compares `name` with every listed field and copies through the member pointer, so
    // each field keeps its own type. A name that matches none changes nothing.
    std::apply([&](const auto&... field) { ((field.name == name ? void(to.*(field.member) = from.*(field.member)) : void()), ...); },
               engine::json::Fields<UserDataModel>::list);
}

}  // namespace

std::string ProfileToJson(const UserDataModel& profile) { return engine::json::Write(profile); }

std::optional<UserDataModel> ReadProfile(std::string_view text, int ballCount, engine::Log& log, int maxLeague) {
    UserDataModel profile;
    auto result = engine::json::Read(text, profile, engine::json::ReadMode::Lenient);
    if (!result.ok) return std::nullopt;
    // One line per bad field, but a hostile text with thousands of bad items must not flood the log.
    constexpr size_t kMaxLines = 20;
    // Counts past the limit on purpose: 25 issues give 20 lines and then one line reporting 5
    // more.
    size_t logged = 0;
    for (const auto& issue : result.issues) {
        std::string_view field = issue.field;
        // A '.' or '[' marks a path into a nested item, such as "cards[3]". A new profile has no
        // counterpart for that, so only plain names are copied.
        const bool topLevel = field.find_first_of(".[") == std::string_view::npos;
        if (topLevel) CopyField(NewProfile(), profile, field);
        if (logged++ < kMaxLines)
            log.Write("Profile field " + issue.field + " " + issue.problem +
                      (topLevel ? ": using its default" : ": using an empty value"));
    }
    if (logged > kMaxLines)
        log.Write("Profile: " + std::to_string(logged - kMaxLines) + " more fields were unreadable");
    // Runs after the repairs, so values taken from the default text are normalised too.
    NormalizeProfile(profile, ballCount, maxLeague);
    return profile;
}

void NormalizeProfile(UserDataModel& p, int ballCount, int maxLeague) {
    // The list only grows: counts beyond the ball table are kept, not cut off.
    if (ballCount > 0 && static_cast<int>(p.cards.size()) < ballCount) p.cards.resize(static_cast<size_t>(ballCount), 0);
    if (p.UserBall < 0 || p.UserBall >= ballCount) p.UserBall = 0;

    std::string kept;
    bool hasZero = false;
    std::string_view items = p.OpenBalls;
    // Each pass takes one item: "3,x,,12" keeps "3,12", and the missing "0" then makes it
    // "0,3,12". Duplicates stay.
    while (true) {
        size_t comma = items.find(',');
        std::string_view item = items.substr(0, comma);
        if (IsDecimalId(item)) {
            if (item == "0") hasZero = true;
            if (!kept.empty()) kept += ',';
            kept += item;
        }
        if (comma == std::string_view::npos) break;
        items.remove_prefix(comma + 1);
    }
    if (!hasZero) kept = kept.empty() ? "0" : "0," + kept;
    // `items` is a view into this string, so it may be replaced only after the loop.
    p.OpenBalls = std::move(kept);

    for (int32_t* counter : {&p.Cash, &p.Trophies, &p.TrophiesMax, &p.Coins, &p.Points, &p.Winings, &p.Played,
                             &p.RaceRecord, &p.Rank, &p.giftGoals})
        *counter = std::max(*counter, 0);
    for (auto& c : p.cards) c = std::max(c, 0);

    NormalizeGiftSlots(p.gifts, maxLeague > 0 ? maxLeague : GameLeagueBound());
}

bool IsBallOwned(std::string_view openBalls, int ballId) {
    const std::string id = std::to_string(ballId);
    while (true) {
        size_t comma = openBalls.find(',');
        // Comparing whole items keeps ball 1 from matching "12".
        if (openBalls.substr(0, comma) == id) return true;
        if (comma == std::string_view::npos) return false;
        openBalls.remove_prefix(comma + 1);
    }
}

/*
 * Turns the JSON settings text into a checked GameConfig, or into one message that starts with the
 * source's name. LoadConfig reads the file and hands its text to ParseConfig, which fills the
 * struct through the field table and then applies the rules the table can't express. The first
 * fault ends the work, so a caller gets either a config that passed every check or a single
 * string, never a half-checked config.
 */
#include "content/config.h"

#include <algorithm>

#include "content/file_text.h"
#include "platform/json/json_record.h"

// This specialization has to stand before ParseConfig, whose Read call on a GameConfig makes use
// of it.
template <>
struct engine::json::Fields<GameConfig> {
    using C = GameConfig;
    // Each string is the key as written in the JSON file, so changing one breaks existing files. A
    // new member of GameConfig needs an entry here to be read.
    static constexpr auto list = std::make_tuple(
        engine::json::Field("serverURL", &C::serverURL), engine::json::Field("isFBConnected", &C::isFBConnected),
        engine::json::Field("FBFirstLogin", &C::FBFirstLogin), engine::json::Field("unlockAll", &C::unlockAll),
        engine::json::Field("clearStoredKeys", &C::clearStoredKeys), engine::json::Field("DailyBonus", &C::DailyBonus),
        engine::json::Field("HourlyBonus", &C::HourlyBonus),
        engine::json::Field("RewardedVideoBonus", &C::RewardedVideoBonus),
        engine::json::Field("ShortAdBonus", &C::ShortAdBonus), engine::json::Field("graphURL", &C::graphURL),
        engine::json::Field("apiKey", &C::apiKey), engine::json::Field("bannerAndroid", &C::bannerAndroid),
        engine::json::Field("interAnroid", &C::interAnroid), engine::json::Field("rewardAndroid", &C::rewardAndroid),
        engine::json::Field("useBanner", &C::useBanner), engine::json::Field("isOnTop", &C::isOnTop),
        engine::json::Field("blockAds", &C::blockAds), engine::json::Field("typeAd", &C::typeAd),
        engine::json::Field("idIron", &C::idIron));
};

std::variant<GameConfig, std::string> ParseConfig(std::string_view text, const std::string& source) {
    GameConfig config;
    auto result = engine::json::Read(text, config, engine::json::ReadMode::Strict);
    if (!result.ok) return source + ": not a JSON object (" + result.error + ")";
    // Read can succeed and still list issues with single settings; only the first is reported, so
    // a file with three faults takes three runs to clear.
    if (!result.issues.empty()) {
        const auto& issue = result.issues.front();
        return source + ": setting \"" + issue.field + "\" " + issue.problem;
    }
    // The picture address is the root the social id is appended to.
    if (config.graphURL.empty() || config.graphURL.back() != '/')
        return source + ": setting \"graphURL\" must end with \"/\" (the social id follows it)";
    // The attribution service issues keys of 32 upper-case letters and digits; the key is not quoted.
    bool keyOk = config.apiKey.size() == 32 &&
                 std::all_of(config.apiKey.begin(), config.apiKey.end(),
                             [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    if (!keyOk) return source + ": setting \"apiKey\" must be 32 upper-case letters and digits";
    if (config.typeAd != 0 && config.typeAd != 1)
        return source + ": setting \"typeAd\" must be 0 (the direct ads SDK) or 1 (the ad-mediation SDK)";
    // The mediation service issues application keys of 8 lower-case hexadecimal digits; not quoted.
    bool idOk = config.idIron.size() == 8 &&
                std::all_of(config.idIron.begin(), config.idIron.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    // Checked whatever typeAd is: even with 0, an empty idIron (size 0, not 8) is refused.
    if (!idOk) return source + ": setting \"idIron\" must be 8 lower-case hexadecimal digits";
    return config;
}

std::variant<GameConfig, std::string> LoadConfig(const std::string& path) {
    std::string error;
    auto text = ReadFileText(path, &error);
    // Same "path: " prefix as ParseConfig's messages, which get the path as their source.
    if (!text) return path + ": " + error;
    return ParseConfig(*text, path);
}

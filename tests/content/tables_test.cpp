// The configured tables and the settings file: the shipped files load, and every fault stops the start
// with a message naming the file, the row and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/config.h"
#include "content/tables.h"
#include "game_state/test_app.h"

namespace {

// Reads a whole shipped file. If it cannot be opened the result is empty, and parsing that throws,
// which fails the test.
std::string Text(const std::string& file) {
    std::ifstream in(std::string(HOOPS_TEST_DATA_DIR) + "/" + file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Turns a load result into its message, or an empty string on success. The searches below then
// find nothing, so a loader that accepts bad input fails the test.
template <class T>
std::string Fault(const std::variant<T, std::string>& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
}

TEST(Tables, ShippedFilesLoad) {
    auto tables = LoadTables(HOOPS_TEST_DATA_DIR);
    // Fatal, because `std::get` would throw on a result that holds a message.
    ASSERT_TRUE(std::holds_alternative<GameTables>(tables)) << Fault(tables);
    const auto& t = std::get<GameTables>(tables);
    EXPECT_EQ(t.balls.size(), 13u);
    EXPECT_EQ(t.courts.front().SceneName, "StageB01");
    EXPECT_FALSE(t.fakePlayers.empty());
    // Loading must also have given each ball its icon and its texture.
    for (const auto& b : t.balls) EXPECT_TRUE(b.Image && b.Texture);
    auto config = LoadConfig(std::string(HOOPS_TEST_DATA_DIR) + "/config.json");
    EXPECT_TRUE(std::holds_alternative<GameConfig>(config)) << Fault(config);
}

TEST(Tables, RowFaultsNameTheFileRowAndField) {
    auto balls = nlohmann::ordered_json::parse(Text("balls.json"));
    // Each case makes one change to otherwise shipped data and names the text the message must
    // contain. Rows count from zero: `j[4]` is the fifth ball and is reported as row 4. Erasing
    // element 12 removes the last of the 13 balls, so that fault concerns the count and names no
    // row.
    struct Case {
        std::function<void(nlohmann::ordered_json&)> change;
        std::string want;
    } cases[] = {
        {[](auto& j) { j[4].erase("Price"); }, "row 4, field \"Price\" missing"},
        {[](auto& j) { j[2]["title"] = 5; }, "row 2, field \"title\""},
        {[](auto& j) { j[3]["id"] = 7; }, "row 3, field \"id\""},
        {[](auto& j) { j.erase(12); }, "must hold 13 balls"},
        {[](auto& j) { j[0]["tournament"] = 1; }, "row 0, field \"tournament\""},
    };
    for (auto& c : cases) {
        // A fresh copy for each case; otherwise an earlier fault would remain and could be
        // reported in place of the one being tested.
        auto copy = balls;
        c.change(copy);
        std::string fault = Fault(ParseBalls(copy.dump(), "balls.json"));
        EXPECT_NE(fault.find("balls.json"), std::string::npos) << fault;
        EXPECT_NE(fault.find(c.want), std::string::npos) << fault;
    }
    auto courts = nlohmann::ordered_json::parse(Text("courts.json"));
    courts[1]["SceneId"] = 5;
    EXPECT_NE(Fault(ParseCourts(courts.dump(), "courts.json")).find("row 1, field \"SceneId\""), std::string::npos);
    EXPECT_NE(Fault(ParseFakePlayers("{}", "fake_players.json")).find("array"), std::string::npos);
    EXPECT_NE(Fault(ParseFakePlayers("[{\"namePlayer\":\"A\"}]", "f.json")).find("row 0, field \"avatarPlayer\" missing"),
              std::string::npos);
}

TEST(Tables, MissingFilesAndSettingsStopTheStart) {
    // The directory holds no tables at all, and the message must name the balls file.
    TempDir dir;
    std::string fault = Fault(LoadTables(dir.path()));
    EXPECT_NE(fault.find("balls.json"), std::string::npos) << fault;
    EXPECT_NE(Fault(LoadConfig(dir.path() + "/none.json")).find("none.json"), std::string::npos);
    auto config = nlohmann::ordered_json::parse(Text("config.json"));
    config.erase("serverURL");
    EXPECT_NE(Fault(ParseConfig(config.dump(), "c.json")).find("\"serverURL\" missing"), std::string::npos);
    // The shipped settings are read again before the next change, since the missing `serverURL`
    // would still be a fault.
    config = nlohmann::ordered_json::parse(Text("config.json"));
    config["DailyBonus"] = "lots";
    EXPECT_NE(Fault(ParseConfig(config.dump(), "c.json")).find("DailyBonus"), std::string::npos);
    EXPECT_NE(Fault(ParseConfig("[1]", "c.json")).find("not a JSON object"), std::string::npos);
    for (const char* bad : {"https://graph.example.com", ""}) {
        config = nlohmann::ordered_json::parse(Text("config.json"));
        config["graphURL"] = bad;
        EXPECT_NE(Fault(ParseConfig(config.dump(), "c.json")).find("graphURL"), std::string::npos) << bad;
    }
    // The message has to do two things at once: name the setting so that it can be corrected, and
    // leave out the rejected value.
    for (const char* bad : {"short", "abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"}) {
        config = nlohmann::ordered_json::parse(Text("config.json"));
        config["apiKey"] = bad;
        std::string fault = Fault(ParseConfig(config.dump(), "c.json"));
        EXPECT_NE(fault.find("apiKey"), std::string::npos) << bad;
        EXPECT_EQ(fault.find(bad), std::string::npos) << "a key is never quoted";
    }
    // The ad settings: the back-end is 0 or 1, the mediation key 8 lower-case hexadecimal digits.
    const std::pair<const char*, nlohmann::ordered_json> adFaults[] = {
        {"typeAd", 2}, {"typeAd", "iron"}, {"idIron", "0000BEEF"}, {"idIron", "beef"}, {"useBanner", 1}};
    // Each pair breaks one rule: a back-end number out of range, text in place of a number, a key
    // of the right length in upper case, a key that is too short, and a number where true or false
    // belongs.
    for (const auto& [key, bad] : adFaults) {
        config = nlohmann::ordered_json::parse(Text("config.json"));
        config[key] = bad;
        std::string fault = Fault(ParseConfig(config.dump(), "c.json"));
        // The key is searched for with its quotes, so the message must name the field itself; a
        // longer word that contains it does not count.
        EXPECT_NE(fault.find(std::string("\"") + key + "\""), std::string::npos) << bad.dump();
        EXPECT_EQ(fault.find("0000BEEF"), std::string::npos) << "a key is never quoted";
    }
    config = nlohmann::ordered_json::parse(Text("config.json"));
    // The setting has no silent default: leaving it out is a fault, just like a wrong value.
    config.erase("blockAds");
    EXPECT_NE(Fault(ParseConfig(config.dump(), "c.json")).find("\"blockAds\" missing"), std::string::npos);
}

}  // namespace

// The driver's script reader: words, quotes and escapes, comments, and the commands it refuses before
// the game starts (exit status 2); the value forms `print` writes and `expect` compares; and the
// runner's own rules on the real game: what a click may reach, a paused game, quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "content/ui_builders.h"
#include "driver/fields.h"
#include "driver/script.h"
#include "driver/script_runner.h"
#include "game_app.h"
#include "platform/core/clock.h"

namespace {

using Words = std::vector<std::string>;

// An empty words list is a valid result, for a blank line or one that holds only a comment. It
// does not stand for an error.
struct SplitCase {
    const char* line;
    Words words;
};

TEST(DriverScript, SplitsWordsQuotesEscapesAndComments) {
    const SplitCase cases[] = {
        {"run 1.5", {"run", "1.5"}},
        {"  \tframes   3  ", {"frames", "3"}},
        {"# only a comment", {}},
        {"", {}},
        {"run 1 # the rest is a comment", {"run", "1"}},
        {"expect text A/B \"two words\"", {"expect", "text", "A/B", "two words"}},
        {"expect log \"# not a comment\"", {"expect", "log", "# not a comment"}},
        {R"(kv set k text "{\"UserName\":\"Bob\"}")", {"kv", "set", "k", "text", "{\"UserName\":\"Bob\"}"}},
        {R"(expect text P "a\\b\nc")", {"expect", "text", "P", "a\\b\nc"}},
        {"expect text P \"\"", {"expect", "text", "P", ""}},
        {"set profile.UserName ab\"c d\"e", {"set", "profile.UserName", "abc de"}},
        {R"(tap a\b 2)", {"tap", "a\\b", "2"}},  // a backslash outside quotes is itself
    };
    for (const auto& c : cases) {
        auto split = driver::SplitWords(c.line);
        // ASSERT ends the test here, since std::get below would throw if the result held the error
        // text.
        ASSERT_TRUE(std::holds_alternative<Words>(split)) << c.line;
        EXPECT_EQ(std::get<Words>(split), c.words) << c.line;
    }
}

// The three refusals are a quote never closed, an escape that is not known (\t, as a backslash and
// a letter in the raw string), and a line that ends right after a backslash inside quotes.
TEST(DriverScript, RefusesBrokenQuotes) {
    for (const char* line : {"expect text P \"open", R"(expect text P "bad \t escape")", "expect log \"ends \\"}) {
        auto split = driver::SplitWords(line);
        EXPECT_TRUE(std::holds_alternative<std::string>(split)) << line;
    }
}

TEST(DriverScript, ParsesLinesWithTheirNumbersAndWindowsLineEnds) {
    auto parsed = driver::ParseScript("# set-up\r\nrun 1\r\n\r\nexpect scene MenuScene\r\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<driver::Command>>(parsed));
    const auto& commands = std::get<std::vector<driver::Command>>(parsed);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[0].words, (Words{"run", "1"}));
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[1].words, (Words{"expect", "scene", "MenuScene"}));
}

TEST(DriverScript, RefusesBadCommandsBeforeTheRunWithTheirLine) {
    // mentions only has to occur somewhere in the message, so the wording around it can change
    // without breaking the case.
    struct Bad {
        const char* script;
        int line;
        const char* mentions;
    };
    // Field names, number formats and JSON are checked while parsing, with no game running: the
    // misspelled "Cahs" is caught here, and so is 3000000000, which is above the 32-bit limit of
    // 2147483647. In the scripts of two lines the first is valid, which shows that the reported
    // line is that of the bad command.
    const Bad cases[] = {
        {"run 1\njump 3\n", 2, "unknown command \"jump\""},
        {"run\n", 1, "usage: run SECONDS"},
        {"run -1\n", 1, "non-negative"},
        {"frames 2.5\n", 1, "whole number"},
        {"until scene\n", 1, "until scene NAME [TIMEOUT]"},
        {"until scene A 10 more\n", 1, "wrong number of words"},
        {"until somewhere A\n", 1, "until scene NAME [TIMEOUT] | until active PATH [TIMEOUT]"},
        {"key home\n", 1, "key back"},
        {"clock set tomorrow\n", 1, "2026-12-31T10:00:00Z"},
        {"kv set k double 1\n", 1, "int, float or text"},
        {"kv set k int 3000000000\n", 1, "32-bit"},
        {"set profile.Cahs 10\n", 1, "no field \"Cahs\""},
        {"set profile.Cash lots\n", 1, "Cash takes a whole number"},
        {"set profile.cards [1,\n", 1, "cards takes its JSON"},
        {"set Nothing 1\n", 1, "no settable field"},
        {"expect field Nothing 1\n", 1, "no field \"Nothing\""},
        {"expect profile Nothing 1\n", 1, "no field \"Nothing\""},
        {"print\n", 1, "usage:"},
        {"run 1\nexpect text P \"unclosed\n", 2, "not closed"},
    };
    for (const auto& c : cases) {
        auto parsed = driver::ParseScript(c.script);
        ASSERT_TRUE(std::holds_alternative<driver::ScriptError>(parsed)) << c.script;
        const auto& error = std::get<driver::ScriptError>(parsed);
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << c.script << " -> " << error.message;
    }
}

TEST(DriverScript, AcceptsEveryCommandShape) {
    const char* script = R"(run 0.5
frames 3
until scene MenuScene
until active Canvas/Dialog 2.5
click Canvas/OfflineButton
press MenuManager.ChangeBall(true)
swipe 240 100 240 600 0.25
tap 10 20
key back
pause
resume
focus lost
focus gained
ad reward
store decline
login approve 123 "Bob Smith"
login cancel
network off
network on
clock set 2026-12-31T10:00:00Z
clock advance -3600
scene MenuScene
set GameMode 2
set Modules.isInTournament true
set OutsideCommand NOINTERNET
set profile.UserName "Bob"
set profile.cards [0,1,2]
kv set Volume float 0.8
kv delete Volume
expect scene MenuScene
expect active A
expect inactive A
expect text A "t"
expect profile Cash 350
expect field isOnline false
expect kv userDataLocal none
expect log "no internet"
expect sound Click
expect event fb_mobile_activate_app
print profile
print kv k
print field Modules.indexFakePlayer
print text A
print value A
print scene
print tree
print events
print sounds
print requests
screenshot out.png
quit
)";
    auto parsed = driver::ParseScript(script);
    // FAIL() returns from the test, so the std::get below is reached only when parsing succeeded.
    if (auto* error = std::get_if<driver::ScriptError>(&parsed))
        FAIL() << "line " << error->line << ": " << error->message;
    // One command for each script line. The count catches a line that is skipped without an error,
    // and has to change whenever a line is added or removed.
    EXPECT_EQ(std::get<std::vector<driver::Command>>(parsed).size(), 51u);
}

TEST(DriverValues, PrintsAndComparesInTheGamesOwnTypes) {
    using driver::Value;
    // A float prints in short form: 0.8f is not exactly 0.8, yet it prints as "0.8", and 12.0f
    // prints without a decimal point.
    EXPECT_EQ(driver::FormatValue(Value::Float(0.8f)), "0.8");
    EXPECT_EQ(driver::FormatValue(Value::Float(12.0f)), "12");
    EXPECT_EQ(driver::FormatValue(Value::Int(-350)), "-350");
    EXPECT_EQ(driver::FormatValue(Value::Bool(false)), "false");
    // A line break in a text is written as a backslash and an n, which keeps the printed value on
    // one line.
    EXPECT_EQ(driver::FormatValue(Value::Text("a\nb")), "a\\nb");

    // The expected word is compared as a value of the field's type, not as printed text: "0.80"
    // and "0.8" are the same float, while "7.0" is no int and "1" is no bool.
    EXPECT_TRUE(driver::ValueMatches(Value::Float(0.8f), "0.80"));
    EXPECT_FALSE(driver::ValueMatches(Value::Float(0.8f), "0.8000001"));  // another float
    EXPECT_TRUE(driver::ValueMatches(Value::Int(7), "7"));
    EXPECT_FALSE(driver::ValueMatches(Value::Int(7), "7.0"));
    EXPECT_FALSE(driver::ValueMatches(Value::Bool(true), "1"));
    EXPECT_TRUE(driver::ValueMatches(Value::Text("a\nb"), "a\nb"));
    // The expected text is compared as it stands, with no escapes resolved here. In a script
    // SplitWords has already turned a quoted \n into a line break.
    EXPECT_FALSE(driver::ValueMatches(Value::Text("a\nb"), "a\\nb"));
}

// WriteProfileField gives a result that tests true when it refuses the word, so EXPECT_FALSE means
// that the write worked. A text field takes the word as it is, quotes included, while a list field
// takes JSON.
TEST(DriverValues, ReadsAndWritesProfileFieldsByTheirJsonNames) {
    UserDataModel profile;
    EXPECT_FALSE(driver::WriteProfileField(profile, "Cash", "350"));
    EXPECT_FALSE(driver::WriteProfileField(profile, "UserName", "Bob \"B\""));
    EXPECT_FALSE(driver::WriteProfileField(profile, "gifts", R"([{"rarity":2,"league":1,"state":3}])"));
    EXPECT_EQ(profile.Cash, 350);
    EXPECT_EQ(profile.UserName, "Bob \"B\"");
    ASSERT_EQ(profile.gifts.size(), 1u);
    // The JSON names line up with the constructor's arguments in the order rarity, league, state.
    EXPECT_EQ(profile.gifts[0], GiftData(2, 1, 3));
    EXPECT_EQ(driver::FormatValue(*driver::ReadProfileField(profile, "gifts")), R"([{"rarity":2,"league":1,"state":3}])");
    // A bad word leaves the field as it was.
    EXPECT_TRUE(driver::WriteProfileField(profile, "Cash", "99999999999"));
    // This is valid JSON, but its element is a text where cards holds numbers, so the list must
    // stay empty.
    EXPECT_TRUE(driver::WriteProfileField(profile, "cards", R"(["x"])"));
    EXPECT_EQ(profile.Cash, 350);
    EXPECT_TRUE(profile.cards.empty());
}

}  // namespace

// ---- the runner on the real game, in this process

namespace {

// Each test starts a real GameApp on its own temporary folder and feeds scripts to one runner.
// App, runner and both output streams live on between Run calls within a test, so a later script
// goes on where the earlier one stopped, while its line numbers start again at 1.
class DriverRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps the tests within one process apart: the first folder ends in "-0", the next in
        // "-1".
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("hoops-driver-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        AppOptions options;
        options.dataDir = dir_.string();
        options.configPath = std::string(HOOPS_TEST_DATA_DIR) + "/config.json";
        options.tablesDir = HOOPS_TEST_DATA_DIR;
        // A fixed start time keeps the runs independent of the machine's date.
        options.clock = engine::ParseIso8601("2026-03-01T09:00:00Z");
        options.quietLog = true;
        auto created = GameApp::Create(options);
        // Create gives either the app or an error text. The text after << is evaluated only when
        // the assertion fails, so std::get does not throw on success.
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<GameApp>>(created)) << std::get<std::string>(created);
        app_ = std::move(std::get<std::unique_ptr<GameApp>>(created));
        app_->Start();
        runner_ = std::make_unique<driver::ScriptRunner>(*app_, out_, err_);
    }
    // The order matters: the runner works on the app, and the app has its data in the folder, so
    // the folder goes last. GoogleTest also calls this after a fatal failure in SetUp, when both
    // pointers may be empty; reset() accepts that.
    void TearDown() override {
        runner_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Returns the runner's status, or -1 for a script that does not parse, which differs from the
    // 0 and 1 the tests expect.
    int Run(const char* script) {
        auto parsed = driver::ParseScript(script);
        if (auto* error = std::get_if<driver::ScriptError>(&parsed)) {
            ADD_FAILURE() << "line " << error->line << ": " << error->message;
            return -1;
        }
        return runner_->Run(std::get<std::vector<driver::Command>>(parsed));
    }

    // Members are destroyed in reverse order, so the runner goes before the streams and the app it
    // was built with. Keep runner_ last.
    std::filesystem::path dir_;
    std::unique_ptr<GameApp> app_;
    std::ostringstream out_, err_;
    std::unique_ptr<driver::ScriptRunner> runner_;
};

TEST_F(DriverRun, ClickReachesOnlyAButtonThePointerCanReach) {
    // The connection dialog's panel starts at scale 0 and scales in after 0.5 s.
    ASSERT_EQ(Run("until scene StageB01 5\nset OutsideCommand NOINTERNET\nframes 2\nclick OfflineButton\n"), 1);
    EXPECT_EQ(err_.str(), "FAIL line 4: a button on screen at OfflineButton / its rectangle is empty (0x0)\n");

    // Once shown, a full-screen picture on a canvas above it takes the pointer first.
    err_.str("");
    // One second gets past the 0.5 s wait and the scaling. The stream was emptied before this
    // because it collects the messages of all runs.
    ASSERT_EQ(Run("run 1\nexpect active Canvas/InternetDialog/InternetDialog\n"), 0);
    engine::Engine& e = app_->engine();
    engine::GameObject* cover = content::MakeFill(e, "Cover", content::MakeCanvas(e, "Blocker", 10));
    // The image is not a button, yet it stops the pointer, and the message must name it as the
    // object that was reached.
    content::AddImage(cover, engine::Color::white());
    ASSERT_EQ(Run("click OfflineButton\n"), 1);
    EXPECT_NE(err_.str().find("the pointer reaches Blocker/SafeArea/Cover, which is no button"), std::string::npos) << err_.str();

    // Uncovered, the click lands: the dialog scales out and the local start-up goes on.
    err_.str("");
    // Destroying the canvas takes the cover below it along.
    e.Destroy(e.Find("Blocker"));
    EXPECT_EQ(Run("frames 1\npress GameData.OnOfflineClick\nrun 0.3\nexpect inactive InternetDialog\n"), 0) << err_.str();
}

TEST_F(DriverRun, APausedGameRunsNoFramesButItsClockMoves) {
    auto* clock = app_->engine().Get<engine::WallClock>();
    const int64_t frames = app_->engine().time().frameCount;
    const engine::DateTime before = clock->UtcNow();
    ASSERT_EQ(Run("pause\nrun 3600\nframes 60\n"), 0);
    EXPECT_EQ(app_->engine().time().frameCount, frames);
    // The clock moves by the time the commands ask for: 3600 s for run, plus 60 frames at 60 per
    // second, which is 1 s more.
    EXPECT_EQ(clock->UtcNow() - before, 3601.0);
    // Waiting for a scene cannot succeed while no frame runs, so the command fails and gives the
    // pause as its reason.
    ASSERT_EQ(Run("until scene StageB01\n"), 1);
    EXPECT_EQ(err_.str(), "FAIL line 1: scene StageB01 / the game is paused: no frame runs until resume\n");
    ASSERT_EQ(Run("resume\nframes 60\n"), 0);
    // Exactly 60 more than at the start: neither the paused commands nor the failed wait ran a
    // frame.
    EXPECT_EQ(app_->engine().time().frameCount, frames + 60);
}

// The commands after quit would show if they ran: the second print would add a line to the output,
// and the last expect would turn the status into 1.
TEST_F(DriverRun, QuitEndsTheScriptAfterTheQuitEvent) {
    EXPECT_EQ(Run("print scene\nquit\nprint scene\nexpect scene Nowhere\n"), 0);
    EXPECT_TRUE(runner_->quitSent());
    EXPECT_EQ(out_.str(), "PreloaderScene\n");
}

}  // namespace

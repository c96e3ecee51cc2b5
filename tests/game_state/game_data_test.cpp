// Start-up, the local and the server branch of the profile load, the command word and the connection
// dialog, and the shared operations of the game-state store.
#include <gtest/gtest.h>

#include <limits>

#include "game_state/audio_manager.h"
#include "game_state/modules.h"
#include "game_state/profile.h"
#include "support/loopback_server.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/headless_recorder.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "platform/sdk/sdk_events.h"
#include "platform/ui/button.h"
#include "platform/web/web_client.h"
#include "test_app.h"

namespace {

// Values picked to be told apart from a new player's: Cash is 1200, not 350, and the name and id
// differ from the guest's. Tutorial 1 makes the local start-up open the menu, not the tutorial
// court. The cards list is shorter than the 13 entries a loaded profile has.
const char* kReturningProfile =
    R"J({"UserName":"Bob","UserFBID":"55","UserBall":0,"OpenBalls":"0,3","Cash":1200,"Tutorial":1,"cards":[1,2]})J";

// Counts all plays of the clip since the app was launched, so a test that expects 1 also proves
// that nothing played it earlier.
int CountSounds(TestApp& t, const std::string& clip) {
    int n = 0;
    for (const auto& r : t.get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records())
        if (r.clip == clip) ++n;
    return n;
}

TEST(GameDataStartup, FirstLaunchLoadsTutorialCourtAfterTheLogoMove) {
    TestApp t;
    ASSERT_NE(t.gd(), nullptr);
    EXPECT_EQ(t.e().activeScene(), "PreloaderScene");
    // The move ends at 0.5 + 0.75 = 1.25 s, so at 1.2 s the start-up scene must still be active.
    // The 0.2 s allowed next reaches 1.4 s.
    t.Run(1.2);  // the logo waits 0.5 s, then moves for 0.75 s
    EXPECT_EQ(t.e().activeScene(), "PreloaderScene");
    ASSERT_TRUE(t.RunUntilScene("StageB01", 0.2));
    const auto& p = t.gd()->UserData;
    EXPECT_EQ(p.UserName, "Guest (You)");
    EXPECT_EQ(p.UserFBID, "0");
    EXPECT_EQ(p.Cash, 350);
    EXPECT_EQ(p.Coins, 20);
    EXPECT_EQ(p.Points, 5);
    EXPECT_EQ(p.Played, 1);
    EXPECT_EQ(p.Tutorial, 0);
    // A new profile has 13 cards, all 0.
    EXPECT_EQ(p.cards, std::vector<int32_t>(13, 0));
    EXPECT_TRUE(t.LogHas("no internet"));
    EXPECT_FLOAT_EQ(t.gd()->Music, 0.75f);
    EXPECT_FLOAT_EQ(t.gd()->Sounds, 0.75f);
    EXPECT_EQ(t.gd()->SpecialEfects, 1);
    // Loading locally does not clear the flag by itself, even though "no internet" was logged.
    EXPECT_TRUE(t.gd()->isOnline);
}

// The function passed to TestApp fills the store before the app launches, so the start-up finds
// these values as if an earlier run had saved them. The stored name and id give way to the
// guest's, while cash and cards are kept.
TEST(GameDataStartup, ReturningPlayerOpensMenuAsGuest) {
    TestApp t({}, [](engine::KeyValueStore& s) {
        s.SetString("userDataLocal", kReturningProfile);
        s.SetFloat("MusicVolume", 0.25f);
        s.SetInt("SpecialEffects", 0);
    });
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    const auto& p = t.gd()->UserData;
    EXPECT_EQ(p.UserName, "Guest (You)");
    EXPECT_EQ(p.UserFBID, "0");
    EXPECT_EQ(p.Cash, 1200);
    EXPECT_EQ(p.cards.size(), 13u);  // padded to the ball count
    // Padding appends to the list: the stored [1,2] stays at the front.
    EXPECT_EQ(p.cards[1], 2);
    EXPECT_FLOAT_EQ(t.gd()->Music, 0.25f);
    EXPECT_EQ(t.gd()->SpecialEfects, 0);
}

// The broken text is moved to a spare key before the game starts from a new profile.
// "userDataLocal.unreadable" is already taken here, so the copy goes to the same name with a 2 and
// the older copy survives.
TEST(GameDataStartup, UnreadableStoredProfileIsKeptAsideAndTheNextLaunchIsNormal) {
    TestApp t({}, [](engine::KeyValueStore& s) {
        s.SetString("userDataLocal", "{not json");
        s.SetString("userDataLocal.unreadable", "an older one");
    });
    EXPECT_EQ(t.store()->GetString("userDataLocal.unreadable2"), "{not json");
    EXPECT_EQ(t.store()->GetString("userDataLocal.unreadable"), "an older one");
    // The original key has to go, or the next launch would read the same broken text again.
    EXPECT_FALSE(t.store()->HasKey("userDataLocal"));
    EXPECT_TRUE(t.LogHas("unreadable"));
    ASSERT_TRUE(t.RunUntilScene("StageB01", 2));
    EXPECT_EQ(t.gd()->UserData.Cash, 350);
    // Launch starts the app again on the same store. The checks below see only the log of the new
    // launch, so "unreadable" must not appear in it.
    t.Launch();  // the next launch: nothing to recover
    EXPECT_FALSE(t.LogHas("unreadable"));
    EXPECT_EQ(t.store()->GetString("userDataLocal.unreadable2"), "{not json");
    ASSERT_TRUE(t.RunUntilScene("StageB01", 2));
}

// The two bad values are treated differently: NaN has no nearest valid value and becomes the
// default 0.75, while 7 is cut to the maximum of 1. NaN needs its own check, since every ordering
// comparison with it is false. Each repair logs one line.
TEST(GameDataStartup, StoredVolumesOutOfRangeAreMadePlayable) {
    TestApp t({}, [](engine::KeyValueStore& s) {
        s.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN());
        s.SetFloat("SoundsVolume", 7.0f);
    });
    EXPECT_FLOAT_EQ(t.gd()->Music, 0.75f);
    EXPECT_FLOAT_EQ(t.gd()->Sounds, 1.0f);
    EXPECT_EQ(t.LogCount("out of range"), 2);
}

TEST(GameDataStartup, UnlockAllAfterLocalLoad) {
    TestApp t({{"unlockAll", true}});
    // No frame has run since the launch, so the profile is already loaded and unlocked when
    // TestApp's constructor returns.
    EXPECT_EQ(t.gd()->UserData.Cash, 999999999);
    EXPECT_EQ(t.gd()->UserData.Trophies, 999999999);
    EXPECT_EQ(t.gd()->UserData.TrophiesMax, 999999999);
}

TEST(GameDataStartup, ClearStoredKeysWipesTheStore) {
    TestApp t({{"clearStoredKeys", true}}, [](engine::KeyValueStore& s) {
        s.SetString("userDataLocal", kReturningProfile);
        s.SetInt("RoundNow", 3);
    });
    EXPECT_FALSE(t.store()->HasKey("RoundNow"));
    // The stored profile had 1200; 350 shows that the wipe came before the load and a new profile
    // was made.
    EXPECT_EQ(t.gd()->UserData.Cash, 350);
}

// Loading the start-up scene again creates its objects a second time. The objects that survive
// must be the first ones, because they hold the loaded profile and the state of the session.
TEST(GameDataStartup, SecondPreloaderCopyDestroysItself) {
    TestApp t;
    GameData* first = t.gd();
    t.e().LoadScene("PreloaderScene");
    t.Frames(2);
    EXPECT_EQ(t.gd(), first);
    EXPECT_EQ(t.e().FindAll("GameData").size(), 1u);
    EXPECT_EQ(t.e().FindAll("AudioManager").size(), 1u);
    EXPECT_EQ(t.e().FindAll("FBManager").size(), 1u);
}

// The league is that of the last court whose trophyOpen has been reached, and the limit itself
// counts: 299 trophies are still league 2, 300 are league 3.
TEST(GameDataLeague, GetLeagueWalksTheCourts) {
    TestApp t;
    auto& gd = *t.gd();
    // Replaces the configured courts, so the limits below do not depend on the game's tables.
    gd.ScenesList.assign(3, GameData::Scenes{});
    int opens[] = {0, 100, 300};
    for (int i = 0; i < 3; ++i) {
        gd.ScenesList[static_cast<size_t>(i)].trophyOpen = opens[i];
        gd.ScenesList[static_cast<size_t>(i)].league = i + 1;
    }
    struct Case {
        int trophies, league;
    } cases[] = {{0, 1}, {50, 1}, {150, 2}, {299, 2}, {300, 3}, {100000, 3}};
    for (auto c : cases) {
        gd.UserData.Trophies = c.trophies;
        EXPECT_EQ(gd.getLeague(), c.league) << "trophies " << c.trophies;
    }
    gd.ScenesList.clear();
    // Without courts the league is 1, the lowest, and the lookup must cope with the empty list.
    EXPECT_EQ(gd.getLeague(), 1);
}

TEST(GameDataShared, ResetGameTempVars) {
    TestApp t;
    auto& gd = *t.gd();
    // Each field is first given a value other than its reset value, so a field that the reset
    // misses would show.
    gd.PlayerScore = 5;
    gd.RivalScore = 7;
    gd.RivalName = "X";
    gd.RivalFBID = "9";
    gd.resetGameTempVars();
    EXPECT_EQ(gd.PlayerScore, 0);
    EXPECT_EQ(gd.RivalScore, 0);
    EXPECT_EQ(gd.RivalName, "Guest (Rival)");
    EXPECT_EQ(gd.RivalFBID, "0");
}

// The argument tells paced calls (false) from the free-cash panels (true). A paced call shows an
// ad only if it is not the first one and the 30 s cooldown is over.
TEST(GameDataShared, InterstitialPacing) {
    TestApp t({{"typeAd", 0}});
    // The ads shown, as the direct ads SDK (the back-end configured here) saw them. An interstitial is
    // loaded a frame after the ad service starts and again after each one closes.
    auto* sdk = t.get<engine::DirectAdsSdk>();
    auto shown = [sdk] { return sdk->CountCalls("show interstitial"); };
    auto& gd = *t.gd();
    t.Frames(2);
    gd.ShowInterstitial(false);
    EXPECT_EQ(shown(), 0);  // never on the first call
    gd.ShowInterstitial(false);
    EXPECT_EQ(shown(), 1);
    t.Run(10);  // the ad closes by itself after 3 s and the next one loads
    gd.ShowInterstitial(false);
    EXPECT_EQ(shown(), 1);  // within 30 s of the last one
    EXPECT_TRUE(t.LogHas("timerTicked: False"));
    t.e().time().timeScale = 0;
    t.Run(40);  // the cooldown stands still at time scale 0
    gd.ShowInterstitial(false);
    EXPECT_EQ(shown(), 1);
    t.e().time().timeScale = 1;
    // Only time at scale 1 counts: the 10 s from before plus these 21 s make 31 s, just over the
    // cooldown. The 40 s at scale 0 add nothing.
    t.Run(21);
    gd.ShowInterstitial(false);
    EXPECT_EQ(shown(), 2);
    // Closing the ad lets the next one load. Without this and the two frames after it, the unpaced
    // call below would have no ad to show.
    ASSERT_TRUE(sdk->Answer(engine::AdAnswer::Close));
    t.Frames(2);
    gd.ShowInterstitial(true);  // no pacing for the free-cash panels
    EXPECT_EQ(shown(), 3);
    int level = 0, freeCash = 0;
    // The event is recorded for each call, not for each ad shown: five paced calls give five
    // "Level" events although only two of them showed an ad.
    for (const auto& r : t.get<engine::SdkEventRecorder>()->Records()) {
        if (r.name != "InterstitialShown") continue;
        auto from = std::get<std::string>(r.params->front().value);
        (from == "Level" ? level : freeCash)++;
    }
    EXPECT_EQ(level, 5);
    EXPECT_EQ(freeCash, 1);
    // Only the paced calls are counted; the free-cash call leaves the number at 5.
    EXPECT_EQ(gd.interstitialCallsNumber, 5);
}

TEST(GameDataCommand, NoInternetOpensOneDialogAndFbConnectGoesToMenu) {
    TestApp t({}, [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kReturningProfile); });
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    // As a menu button does: the start-up scene loads at the end of the handler's frame, and the
    // next physics step reads the word.
    t.e().LoadScene("PreloaderScene");
    t.Frames(1);
    GameData::OutsideCommand = "NOINTERNET";
    t.Frames(3);
    // OutsideCommand is static and optional. Reading the word empties it, so one word is acted on
    // once.
    EXPECT_FALSE(GameData::OutsideCommand.has_value());
    EXPECT_EQ(t.e().FindAll("InternetDialog/InternetDialog").size(), 1u);
    EXPECT_EQ(CountSounds(t, "Error"), 1);
    // One more second must not open a second dialog. It also gives the panel time to scale in,
    // which the check of its scale needs.
    t.Frames(60);
    EXPECT_EQ(t.e().FindAll("InternetDialog/InternetDialog").size(), 1u);
    auto* panel = t.e().Find("InternetDialog/InternetDialog");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->transform().localScale.x, 1.0f, 1e-4);

    // The word is handled while the dialog is still open, and leads straight to the menu.
    GameData::OutsideCommand = "FBCONNECT";
    t.Frames(3);
    EXPECT_FALSE(GameData::OutsideCommand.has_value());
    EXPECT_EQ(t.e().activeScene(), "MenuScene");
}

TEST(GameDataCommand, OfflineButtonTakesTheLocalBranch) {
    TestApp t({}, [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kReturningProfile); });
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    // Set before the scene loads, to show that the local branch leaves the flag as it is: it must
    // still be false at the end.
    t.gd()->isOnline = false;
    t.e().LoadScene("PreloaderScene");
    t.Frames(1);
    GameData::OutsideCommand = "NOINTERNET";
    // 60 frames are one second, enough for the dialog to open and its panel to reach full size
    // before the button is used.
    t.Frames(60);
    auto* button = t.e().Find("InternetDialog/OfflineButton")->GetComponent<engine::Button>();
    ASSERT_TRUE(button->Click());
    t.Frames(30);
    EXPECT_EQ(t.e().Find("InternetDialog/InternetDialog"), nullptr);
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    EXPECT_FALSE(t.gd()->isOnline);
}

// Connecting again differs from the offline button in two ways: the profile is loaded anew, and
// isOnline goes back to true.
TEST(GameDataCommand, ConnectAgainRunsTheWholeStartUpAgain) {
    TestApp t({}, [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kReturningProfile); });
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    t.gd()->UserData.Cash = 5;  // not saved: a fresh load gives the stored value back
    t.gd()->isOnline = false;
    t.e().LoadScene("PreloaderScene");
    t.Frames(1);
    GameData::OutsideCommand = "NOINTERNET";
    t.Frames(60);
    ASSERT_TRUE(t.e().Find("InternetDialog/ConnectAgain")->GetComponent<engine::Button>()->Click());
    t.Frames(30);
    EXPECT_TRUE(t.gd()->isOnline);
    EXPECT_EQ(t.gd()->UserData.Cash, 1200);
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
}

// ---- the server branch ----

struct ServerTest : ::testing::Test {
    // As a member of the fixture the server outlives the TestApp that a test creates in its body,
    // so the app never runs against a destroyed server.
    LoopbackServer server;
    // Both settings are needed for the server branch: with serverURL alone, as in some tests
    // below, the profile is neither fetched from the server nor saved there.
    std::map<std::string, nlohmann::json> Sync() { return {{"isFBConnected", true}, {"serverURL", server.url()}}; }
    static int Count(const std::vector<LoopbackServer::Recorded>& reqs, const std::string& command) {
        int n = 0;
        for (const auto& r : reqs) n += r.command == command;
        return n;
    }
};

// The server sends numbers as texts, and "4000" must arrive as the number 4000. Unlike a new local
// player, this profile opens the menu even with Tutorial 0. The reply has no cards, so the list is
// filled up to 13.
TEST_F(ServerTest, ProfileFromServerOpensMenu) {
    server.SetProfile("", R"J({"UserName":"Ann","UserFBID":"77","Cash":"4000","Tutorial":"0"})J");
    TestApp t(Sync());
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2)) << ::testing::PrintToString(t.e().log().lines());
    EXPECT_EQ(t.gd()->UserData.UserName, "Ann");
    EXPECT_EQ(t.gd()->UserData.Cash, 4000);
    EXPECT_EQ(t.gd()->UserData.cards.size(), 13u);
    EXPECT_TRUE(t.LogHas("have internet"));
    auto reqs = server.Requests();
    ASSERT_GE(reqs.size(), 2u);
    EXPECT_EQ(Count(reqs, "GetUserData"), 1);
    EXPECT_EQ(Count(reqs, "GetUserRank"), 1);
    for (const auto& r : reqs) {
        // The rank request must go out without the player's data.
        if (r.command == "GetUserRank") {
            EXPECT_EQ(r.userData, "");
        }
        if (r.command == "GetUserData") {
            // 37 is the length of the expected beginning, up to and including the quote that opens
            // the id. This fixes the order of the first two fields and shows that the id is sent
            // as a text.
            EXPECT_EQ(r.body.substr(0, 37), R"J({"Command":"GetUserData","UserFBID":")J");
        }
    }
}

// Three tries in all, with pauses of 1 s and 2 s between them. The checks fall at about 0.05 s
// (one request), 1.1 s (two), 2.1 s (still two) and 3.2 s (three), and only then does the dialog
// open.
TEST_F(ServerTest, ErrorRepliesRetryTwiceThenOpenTheDialog) {
    server.SetModeFor("GetUserData", LoopbackServer::Mode::ErrorReply);
    TestApp t(Sync());
    t.Frames(3);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 1);
    t.Run(1.05);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 2);
    t.Run(1.0);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 2);  // the second pause is 2 s
    t.Run(1.1);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 3);
    t.Run(1);
    EXPECT_FALSE(t.gd()->isOnline);
    EXPECT_NE(t.e().Find("InternetDialog/OfflineButton"), nullptr);
    // Five more seconds without a request: after the third error the game waits for the player.
    t.Run(5);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 3);
    // Offline plays from the local profile; nothing more goes to the server.
    ASSERT_TRUE(t.e().Find("InternetDialog/OfflineButton")->GetComponent<engine::Button>()->Click());
    // This store was not filled beforehand, so the offline start makes a new player and opens the
    // tutorial court.
    ASSERT_TRUE(t.RunUntilScene("StageB01", 3));
    t.gd()->SaveUserData();
    t.Frames(2);
    EXPECT_EQ(Count(server.Requests(), "SaveUserData"), 0);
}

// The reply is valid JSON but a list, not an object. It has to go through the same three tries as
// an error reply, and 4 s cover the pauses of 1 s and 2 s.
TEST_F(ServerTest, ReplyThatIsNotAProfileCountsAsAnError) {
    server.SetReplyFor("GetUserData", "[1,2,3]");
    TestApp t(Sync());
    t.Run(4);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 3);
    EXPECT_FALSE(t.gd()->isOnline);
}

TEST_F(ServerTest, HangingServerTimesOutIntoTheDialog) {
    server.SetModeFor("GetUserData", LoopbackServer::Mode::Hang);
    TestApp t(Sync());
    t.get<engine::WebClient>()->SetWaitBudget(0.2);
    // The time-out falls between 14 and 16 s of game time. Until then the request is still open
    // and the game still counts as online.
    t.Run(14);
    EXPECT_TRUE(t.gd()->isOnline);
    t.Run(2);
    EXPECT_FALSE(t.gd()->isOnline);
    EXPECT_NE(t.e().Find("InternetDialog/ConnectAgain"), nullptr);
}

TEST_F(ServerTest, RefusedServerAddressIsAFailedTransfer) {
    TestApp t({{"isFBConnected", true}, {"serverURL", "http://example.com/api"}});
    // Three frames are too short for even the first retry pause of 1 s, so a failed transfer opens
    // the dialog at once, unlike an error reply.
    t.Frames(3);
    EXPECT_FALSE(t.gd()->isOnline);
    EXPECT_NE(t.e().Find("InternetDialog/OfflineButton"), nullptr);
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(ServerTest, ConnectAgainAfterATimeOutLoadsTheServerProfile) {
    server.SetModeFor("GetUserData", LoopbackServer::Mode::Hang);
    TestApp t(Sync());
    t.get<engine::WebClient>()->SetWaitBudget(0.05);
    t.Run(16);  // times out, dialog
    // The server must answer again before the click, because the click starts the new request.
    server.SetModeFor("GetUserData", LoopbackServer::Mode::Normal);
    server.SetProfile("", R"J({"UserName":"Ann","Tutorial":1})J");
    ASSERT_TRUE(t.e().Find("InternetDialog/ConnectAgain")->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 3));
    EXPECT_EQ(t.gd()->UserData.UserName, "Ann");
}

TEST_F(ServerTest, SavesGoToTheServerAndLogOnGoodReply) {
    server.SetProfile("", R"J({"UserName":"Ann","UserFBID":"77","Tutorial":1})J");
    TestApp t(Sync());
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    t.gd()->UserData.Cash = 999;
    t.gd()->SaveUserData();
    t.Frames(3);
    EXPECT_TRUE(t.LogHas("Data Saved on server"));
    // With the server branch on, a save still goes to the local store as well.
    EXPECT_NE(t.store()->GetString("userDataLocal").find("\"Cash\":999"), std::string::npos);
    server.SetModeFor("SaveUserData", LoopbackServer::Mode::ErrorReply);
    t.gd()->SaveUserData();
    t.Frames(3);
    // The second save reached the server, as the count of 2 below shows, but its error reply must
    // not add a second success line.
    EXPECT_EQ(t.LogCount("Data Saved on server"), 1);
    EXPECT_EQ(Count(server.Requests(), "SaveUserData"), 2);
}

// The reply holds nothing but a rank, so taking it over as a whole profile would lose the name and
// the cash. Comparing the full profile with the copy, in which only Rank was changed, proves that
// all other fields stayed the same.
TEST_F(ServerTest, RankReplyCopiesOnlyTheRank) {
    server.SetProfile("", R"J({"UserName":"Ann","UserFBID":"77","Cash":10,"Tutorial":1})J");
    TestApp t(Sync());
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    auto before = t.gd()->UserData;
    t.gd()->OnUserRankReceived(R"J({"Rank":7})J");
    before.Rank = 7;
    EXPECT_EQ(t.gd()->UserData, before);
    // A reply with "error" in it is ignored as a whole, even though it carries a rank: 7 stays and
    // 9 is not taken.
    t.gd()->OnUserRankReceived(R"J({"Rank":9, "error":1})J");
    EXPECT_EQ(t.gd()->UserData.Rank, 7);
}

// The word "error" anywhere in the text fails a reply, and so does an empty text. No other reply
// here fails.
TEST(GameDataServerRules, GoodReply) {
    EXPECT_TRUE(IsGoodReply("OK"));
    EXPECT_TRUE(IsGoodReply("Error"));  // only the lower-case word fails a reply
    EXPECT_FALSE(IsGoodReply("an error happened"));
    EXPECT_FALSE(IsGoodReply(""));
}

// isFBConnected is not set, so the save stays local although a server address is configured.
TEST(GameDataPersistence, SaveUserDataWithSyncOffStoresAndFlushes) {
    LoopbackServer server;
    TestApp t({{"serverURL", server.url()}});
    t.gd()->UserData.Cash = 4321;
    t.gd()->SaveUserData();
    t.Frames(2);
    EXPECT_EQ(server.Requests().size(), 0u);
    // A second store on the same folder sees what reached the disk.
    engine::Log log;
    log.SetQuiet(true);
    // Opened while the app is still running, so a value that was set but not yet flushed would be
    // missing here.
    auto other = engine::KeyValueStore::Open(t.dataDir(), log);
    EXPECT_NE(other->GetString("userDataLocal").find("\"Cash\":4321"), std::string::npos);
}

TEST(GameDataPersistence, SaveSettingsFlushes) {
    TestApp t;
    t.gd()->Music = 0.3f;
    t.gd()->Sounds = 0.6f;
    t.gd()->SpecialEfects = 0;
    t.gd()->SaveSettings();
    engine::Log log;
    log.SetQuiet(true);
    auto other = engine::KeyValueStore::Open(t.dataDir(), log);
    EXPECT_FLOAT_EQ(other->GetFloat("MusicVolume"), 0.3f);
    EXPECT_FLOAT_EQ(other->GetFloat("SoundsVolume"), 0.6f);
    EXPECT_EQ(other->GetInt("SpecialEffects"), 0);
}

TEST(GameDataPictures, OnlyRealSocialIdsAreDownloadedAndFailuresChangeNothing) {
    LoopbackServer server;
    TestApp t({{"graphURL", server.url()}});
    auto* web = t.get<engine::WebClient>();
    // None of these may become a request: the guest's "0", an empty id, ids with other characters
    // than digits, and one made of zeros only. The id becomes part of the address, so "../x" would
    // change the path.
    for (const char* id : {"0", "", "12a", "../x", "00"}) t.gd()->LoadUserImage(id, [](engine::SpritePtr) {});
    t.Frames(2);
    EXPECT_EQ(web->Records().size(), 0u);
    auto photo = t.gd()->UserPhoto;
    t.gd()->LoadUserImage("123", [&](engine::SpritePtr p) { t.gd()->SetUserPhoto(p); });
    t.Frames(3);
    ASSERT_EQ(web->Records().size(), 1u);
    // The id is joined directly to graphURL, which therefore has to end with a slash.
    EXPECT_EQ(web->Records()[0].url, server.url() + "123/picture?type=square&width=100&height=100");
    EXPECT_EQ(t.gd()->UserPhoto, photo);  // the reply is no picture
}

}  // namespace

namespace {

// A hostile or broken server never stops the game and never touches what the player had saved.
TEST_F(ServerTest, BrokenRepliesEndInTheDialogAndKeepTheSavedProfile) {
    const LoopbackServer::Mode modes[] = {LoopbackServer::Mode::Garbage, LoopbackServer::Mode::Huge,
                                          LoopbackServer::Mode::HttpError, LoopbackServer::Mode::EmptyReply};
    // Each round launches a new app with the same stored profile, while the server is shared by
    // all rounds; hence its requests are cleared.
    for (auto mode : modes) {
        server.SetModeFor("GetUserData", mode);
        server.ClearRequests();
        auto cfg = Sync();
        TestApp t(cfg, [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kReturningProfile); });
        // Five seconds cover the two retry pauses of 1 s and 2 s, so the dialog is open for each
        // kind of broken reply.
        t.Run(5);
        EXPECT_FALSE(t.gd()->isOnline) << static_cast<int>(mode);
        EXPECT_NE(t.e().Find("InternetDialog/OfflineButton"), nullptr) << static_cast<int>(mode);
        // The whole text is compared, so even writing the same profile back in another form would
        // fail the check.
        EXPECT_EQ(t.store()->GetString("userDataLocal"), kReturningProfile);
        ASSERT_TRUE(t.e().Find("InternetDialog/OfflineButton")->GetComponent<engine::Button>()->Click());
        ASSERT_TRUE(t.RunUntilScene("MenuScene", 3));
        EXPECT_EQ(t.gd()->UserData.Cash, 1200);
    }
}

TEST_F(ServerTest, ReplyToARequestFromBeforeTheRestartIsDropped) {
    server.SetProfile("", R"J({"UserName":"Ann","Tutorial":1})J");
    TestApp t(Sync());
    // The first "GetUserData" is on its way; connect-again starts over before its reply is read.
    t.gd()->RestartScene();
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    EXPECT_EQ(t.LogCount("Dropped a reply"), 2);  // the old profile and rank replies
    // Both requests reached the server. The first one is not taken back; its reply is thrown away
    // when it arrives.
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 2);
    EXPECT_EQ(t.gd()->UserData.UserName, "Ann");
}

// answer is set to the opposite of the expected result before each call, so a callback that never
// runs fails the test. The callback writes to a local variable by reference, so it has to run
// before the test ends.
TEST_F(ServerTest, CheckInternetSetsTheOnlineFlag) {
    TestApp t({{"serverURL", server.url()}});
    bool answer = false;
    t.gd()->CheckInternet(0.5f, [&](bool ok) { answer = ok; });
    t.Run(1);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(t.gd()->isOnline);
    t.get<engine::WebClient>()->SetNetworkAvailable(false);
    answer = true;
    t.gd()->CheckInternet(0.5f, [&](bool ok) { answer = ok; });
    t.Run(1);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(t.gd()->isOnline);
}

}  // namespace

namespace {

// Without the drop, the old start-up's retry would fire within the first 1.5 s next to the new
// one's, and the count would be 4 where 3 is expected. In total there is one request from the old
// start-up and three from the new one, with its own pauses of 1 s and 2 s.
TEST_F(ServerTest, ConnectAgainDropsTheRetryOfTheEarlierStartUp) {
    server.SetModeFor("GetUserData", LoopbackServer::Mode::ErrorReply);
    TestApp t(Sync(), [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kReturningProfile); });
    t.Frames(3);  // the first error reply: a retry is due in 1 s
    t.gd()->RestartScene();  // connect-again, as from the dialog
    t.Run(0.5);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 2);
    t.Run(1.0);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 3);  // only the new start-up's own retry
    t.Run(2.5);
    EXPECT_EQ(Count(server.Requests(), "GetUserData"), 4);
    t.Run(1);
    EXPECT_FALSE(t.gd()->isOnline);
    EXPECT_EQ(t.e().activeScene(), "PreloaderScene");  // the dialog waits; no stray local load
    EXPECT_NE(t.e().Find("InternetDialog/OfflineButton"), nullptr);
}

TEST_F(ServerTest, EmptySaveReplyLogsNothing) {
    server.SetProfile("", R"J({"UserName":"Ann","Tutorial":1})J");
    TestApp t(Sync());
    ASSERT_TRUE(t.RunUntilScene("MenuScene", 2));
    // Changed only after the menu is open, so the start-up itself gets normal replies. An empty
    // reply is not a good one, so no success line may appear.
    server.SetModeFor("SaveUserData", LoopbackServer::Mode::EmptyReply);
    t.gd()->SaveUserData();
    t.Frames(3);
    EXPECT_FALSE(t.LogHas("Data Saved on server"));
}

}  // namespace

// The results screen: the result pass by mode and result (a tie is a win), trophies that never go
// below 0, the bag, the tournament cup's stored rounds (also with the court reading them), who is
// shown, the two delayed flourishes, the saves, the interstitial and the three buttons.
#include <algorithm>

#include "game_state/profile.h"
#include "match/game_over_controller.h"
#include "match/opponent_manager.h"
#include "match_fixture.h"
#include "platform/anim/particle_system.h"
#include "platform/sdk/ads_direct_sdk.h"
#include "rewards/bags.h"
#include "support/loopback_server.h"

namespace match_test {
namespace {

// Start values the result table is worked out from. A win that adds 10 trophies to 20 stays under
// the stored maximum of 40, and a score has to pass 10 to move RaceRecord.
constexpr const char* kProfile =
    R"({"UserName":"Bob","UserFBID":"0","UserBall":2,"OpenBalls":"0,2","Cash":1000,"Trophies":20,)"
    R"("TrophiesMax":40,"Points":5,"Winings":2,"Played":4,"RaceRecord":10,"Tutorial":1})";

// One finished match as the results screen receives it. The tests fill it by position, so the
// order is mode, row, player's score, rival's score, trophies, tournament, tempRound; moving a
// field silently changes the cases.
struct Match {
    PlayMode mode = PlayMode::Race;
    int row = 1;
    int p = 0, r = 0;
    int trophies = 20;
    bool tournament = false;
    // The cup round as a court would have taken it from the store: -1 before any win, 3 when the
    // next win is the fifth.
    int tempRound = -1;
};

class Results : public ::testing::Test {
protected:
    // Boots a fresh game whose store already holds kProfile and waits for the menu. It has to run
    // before any other helper, since they all dereference app_. A failed ASSERT here ends only
    // this function, not the test that called it.
    void Launch(std::map<std::string, nlohmann::json> config = {}) {
        // The old game must be gone before the new one is built; assigning straight to app_ would
        // construct the second while the first still holds the process-wide instances.
        app_.reset();
        app_ = std::make_unique<TestApp>(std::move(config),
                                         [](engine::KeyValueStore& s) { s.SetString("userDataLocal", kProfile); });
        ASSERT_TRUE(app_->RunUntilScene("MenuScene", 3));
    }

    // The hand-over as a court leaves it, then the results screen up to the end of its first frame.
    GameOverController& Finish(const Match& m) {
        gd().GameMode = m.mode;
        gd().SelectedScene = m.row;
        gd().PlayerScore = m.p;
        gd().RivalScore = m.r;
        // Trophies are the one profile value set per match. The rest carries over from the match
        // before, so a test that checks totals has to load the profile again first.
        gd().UserData.Trophies = m.trophies;
        Modules::isInTournament = m.tournament;
        Modules::tempRound = m.tempRound;
        e().LoadScene("GameOverScene");
        Frames(2);  // built, then started
        GameOverController* c = e().FindObjectOfType<GameOverController>();
        // ASSERT macros need a function returning void, so this is an EXPECT. The reference handed
        // back belongs to the loaded scene; read it before Leave() or a button changes the screen.
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Modules' flags are static and outlive the scene, so the cup flag is cleared here or the next
    // match would be shown as a cup match.
    void Leave() {
        e().LoadScene("MenuScene");
        Frames(1);
        Modules::isInTournament = false;
    }

    engine::Engine& e() { return app_->e(); }
    GameData& gd() { return *app_->gd(); }
    TestApp& app() { return *app_; }
    void Frames(int n) { app_->Frames(n); }
    // Counts the slots in state 1. It goes through GameData::instance because gd() is not const
    // and this helper is.
    int BagsWon() const {
        const auto& gifts = GameData::instance->UserData.gifts;
        return static_cast<int>(std::count_if(gifts.begin(), gifts.end(), [](const GiftData& g) { return g.state == 1; }));
    }
    // Finds a button by the handler name it is bound to, in root order, and gives null when there
    // is none. Tests that click it therefore cover the scene's binding as well as the handler.
    engine::Button* ButtonFor(const std::string& handler) {
        for (engine::GameObject* root : e().Roots())
            for (auto* b : root->GetComponentsInChildren<engine::Button>())
                if (b->IsBoundTo(handler)) return b;
        return nullptr;
    }
    // Returns a copy of the two result events in the order sent. The recorder keeps adding for as
    // long as the game runs, so callers compare with an earlier count or expect 1, then 2.
    std::vector<engine::SdkEventRecord> AppEvents() {
        std::vector<engine::SdkEventRecord> out;
        for (const auto& r : app_->get<engine::SdkEventRecorder>()->Records())
            if (r.kind == "app" && (r.name == "CourtComplete" || r.name == "CourtLose")) out.push_back(r);
        return out;
    }
    // Flattens the parameters in their stored order, such as "League=4 ChestId=2". Only int32
    // values are printed; a value of another type leaves its key with nothing after the equals
    // sign, so the comparison fails visibly. An event without parameters gives an empty string.
    static std::string Params(const engine::SdkEventRecord& r) {
        std::string out;
        // value_or returns a temporary, which the range-for keeps alive for the whole loop because
        // it is the range itself.
        for (const auto& p : r.params.value_or(engine::EventParams{})) {
            out += (out.empty() ? "" : " ") + p.key + "=";
            if (const auto* i = std::get_if<int32_t>(&p.value)) out += std::to_string(*i);
        }
        return out;
    }
    // Counts one-shot plays only, so music is left out. The comparison binds tighter than += and
    // adds 0 or 1 per record.
    int SoundCount(const std::string& clip) {
        int n = 0;
        for (const auto& r : app_->get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records())
            n += r.clip == clip && r.oneShot;
        return n;
    }

    std::unique_ptr<TestApp> app_;
};

TEST_F(Results, TheResultPassCountsTheMatchByModeAndATieIsAWin) {
    struct Case {
        const char* what;
        Match m;
        bool won;
        // Expected profile after the pass. A tie at 38 trophies gives 48 and lifts the maximum
        // from 40 to 48, while a win at 20 gives 30 and leaves it. A one-to-one loss with 25
        // points keeps RaceRecord at 10 and Played at 4, but a career loss with 12 points sets 12
        // and counts as played. The cup win adds points and trophies but no cash.
        int cash, points, winings, played, raceRecord, trophies, trophiesMax;
        // The text shows the change really made, not the court's full penalty: with 3 trophies a
        // loss shows " -3" and ends at 0. When nothing is taken the text is empty.
        const char* trophyAdd;
    } cases[] = {
        {"one-to-one win", {PlayMode::Race, 1, 30, 12, 20}, true, 1100, 5, 3, 5, 30, 30, 40, " +10"},
        {"one-to-one tie", {PlayMode::Race, 1, 8, 8, 38}, true, 1100, 5, 3, 5, 10, 48, 48, " +10"},
        {"one-to-one loss", {PlayMode::Race, 1, 25, 30, 20}, false, 1000, 5, 2, 4, 10, 15, 40, " -5"},
        {"career win", {PlayMode::Career, 2, 14, 9, 20}, true, 1200, 35, 3, 5, 14, 32, 40, " +12"},
        {"career loss", {PlayMode::Career, 2, 12, 20, 20}, false, 1000, 5, 2, 5, 12, 14, 40, " -6"},
        {"cup win", {PlayMode::Career, 2, 9, 3, 20, true, 0}, true, 1000, 35, 3, 5, 10, 32, 40, " +12"},
        {"loss at 3 trophies", {PlayMode::Career, 5, 1, 2, 3}, false, 1000, 5, 2, 5, 10, 0, 40, " -3"},
        {"loss at 0 trophies", {PlayMode::Race, 1, 1, 2, 0}, false, 1000, 5, 2, 4, 10, 0, 40, ""},
        {"loss on a court that takes none", {PlayMode::Career, 0, 0, 4, 7}, false, 1000, 5, 2, 5, 10, 7, 40, ""},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same profile; otherwise the gains would pile up, and the tie
        // would end with 1200 cash instead of 1100. This also puts the gift slots back.
        gd().UserData = *ReadProfile(kProfile, static_cast<int>(gd().Balls.size()), e().log());
        const int bagsBefore = BagsWon();
        const size_t eventsBefore = AppEvents().size();
        GameOverController& g = Finish(c.m);
        const auto& court = gd().ScenesList[static_cast<size_t>(c.m.row)];
        // A reference to the live profile, so the checks below see what the screen has already
        // changed.
        const UserDataModel& u = gd().UserData;
        EXPECT_EQ(g.won(), c.won);
        EXPECT_EQ(u.Cash, c.cash);
        EXPECT_EQ(u.Points, c.points);
        EXPECT_EQ(u.Winings, c.winings);
        EXPECT_EQ(u.Played, c.played);
        EXPECT_EQ(u.RaceRecord, c.raceRecord);
        EXPECT_EQ(u.Trophies, c.trophies);
        EXPECT_EQ(u.TrophiesMax, c.trophiesMax);
        // The old total stands beside the change, so a win at 20 reads 20 and +10, not 30.
        EXPECT_EQ(g.TrophyLast->text, std::to_string(c.m.trophies));
        EXPECT_EQ(g.TrophyAdd->text, c.trophyAdd);
        // The colour follows the result alone: a loss is red even when the text is empty.
        EXPECT_EQ(g.TrophyAdd->color, c.won ? (engine::Color{41.0f / 255, 1, 0, 1}) : (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(g.PlayerScore->text, std::to_string(c.m.p));
        EXPECT_EQ(g.RivalScore->text, std::to_string(c.m.r));
        // The court's prize is shown on a loss too.
        EXPECT_EQ(g.Awards->text, std::to_string(2 * court.entryFee) + "\n\r");

        // The bag: a won one goes into a slot; its picture is shown either way.
        EXPECT_EQ(BagsWon(), bagsBefore + (c.won ? 1 : 0));
        if (c.won) {
            // The first slot in state 1 is taken to be the new bag, which holds because kProfile
            // brings no gifts of its own.
            auto it = std::find_if(u.gifts.begin(), u.gifts.end(), [](const GiftData& s) { return s.state == 1; });
            ASSERT_NE(it, u.gifts.end());
            EXPECT_EQ(it->rarity, g.bagType());
            // Rows count from 0 and leagues from 1, so row 2 gives a bag of league 3.
            EXPECT_EQ(it->league, c.m.row + 1);
        }
        EXPECT_EQ(g.giftImage->sprite, BagService::instance->giftImages[static_cast<size_t>(g.bagType())]);
        EXPECT_NE(g.giftImage->sprite, nullptr);

        // The app event of the result.
        const auto events = AppEvents();
        // Exactly one event per result. This is an ASSERT because back() on an empty vector would
        // be undefined.
        ASSERT_EQ(events.size(), eventsBefore + 1);
        EXPECT_EQ(events.back().name, c.won ? "CourtComplete" : "CourtLose");

        // The winner's side, and the video offer for winners only.
        const float side = c.won ? -1.0f : 1.0f;
        EXPECT_EQ(screen_layout::LocalPosition(g.WinnerText->gameObject()), (engine::Vec2{112 * side, -80}));
        EXPECT_EQ(screen_layout::LocalPosition(g.WinnerEffect.get()), (engine::Vec2{112 * side, 0}));
        EXPECT_EQ(g.FreeCashButton->activeSelf(), c.won);
        Frames(20);  // the panels have slid in
        engine::GameObject* prize = g.Awards->transform().parent();
        EXPECT_EQ(prize->activeSelf(), !c.m.tournament);
        EXPECT_EQ(screen_layout::LocalPosition(prize), (engine::Vec2{115 * side, -100}));
        EXPECT_EQ(screen_layout::LocalPosition(g.UserPhoto->transform().parent()).x, -40.0f);
        EXPECT_EQ(screen_layout::LocalPosition(g.RivalPhoto->transform().parent()).x, 40.0f);
        EXPECT_EQ(g.playText->text, c.m.tournament ? "Continue" : "PLAY AGAIN");

        // Everything is in the stored profile.
        EXPECT_EQ(app().store()->GetString("userDataLocal"), ProfileToJson(u));
        Leave();
    }
}

TEST_F(Results, TheAppEventCarriesTheLeagueAndTheBag) {
    Launch();
    // A 10 to 10 tie, so the winner's event with its ChestId is expected. The loss further down
    // must carry the league alone.
    GameOverController& won = Finish({PlayMode::Career, 3, 10, 10});
    auto events = AppEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Params(events[0]), "League=4 ChestId=" + std::to_string(won.bagType()));
    Leave();
    Finish({PlayMode::Race, 6, 1, 10});
    events = AppEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Params(events[1]), "League=7");
}

TEST_F(Results, ACupMatchStoresItsRoundAndTheFifthWinMakesTheBagDue) {
    // A win stores tempRound + 1, so -1 becomes 0 and 2 becomes 3. From 3 the win is the fifth: -1
    // is stored and the bag falls due. A loss stores -1 from any round.
    struct Case {
        int tempRound;
        bool won;
        int stored;
        bool rewardDue;
        bool panelOnMenu;  // play-again opens the menu with the cup panel
    } cases[] = {
        {-1, true, 0, false, true}, {0, true, 1, false, true},  {2, true, 3, false, true},
        {3, true, -1, true, false}, {1, false, -1, false, true}, {3, false, -1, false, true},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.tempRound) + (c.won ? " won" : " lost"));
        // The flag is static, so the fifth win's true would otherwise still be standing in the
        // lost cases after it.
        Modules::getRewardBag = false;
        GameOverController& g = Finish({PlayMode::Career, 2, c.won ? 5 : 1, 3, 20, true, c.tempRound});
        // 99 is a default no case expects, which tells a missing key from a stored -1.
        EXPECT_EQ(app().store()->GetInt("RoundNow", 99), c.stored);
        EXPECT_EQ(Modules::getRewardBag, c.rewardDue);
        EXPECT_FALSE(g.Awards->transform().parent()->activeSelf());
        EXPECT_EQ(g.playText->text, "Continue");
        g.PlayAgain();
        Frames(1);
        EXPECT_EQ(e().activeScene(), "MenuScene");
        EXPECT_EQ(Modules::autoShowTournament, c.panelOnMenu);
        // PlayAgain has already left the screen, so Leave() is not called and the cup flag is
        // cleared by hand.
        Modules::isInTournament = false;
    }
}

// The whole cup with the court reading the stored round at each match's start: four wins store
// 0, 1, 2, 3, the fifth makes the bag due and clears the progress; a loss in between starts over.
TEST_F(Results, TheCourtAndTheResultsCarryACupFromRoundOneToItsBag) {
    Launch();
    app().store()->DeleteKey("RoundNow");
    // Plays one cup match through the real court. Unlike Finish it never sets tempRound, so the
    // round must travel from the store to the court and back through the results. It returns the
    // round stored afterwards.
    auto play = [&](bool win) {
        gd().GameMode = PlayMode::Career;
        gd().SelectedScene = 2;
        gd().resetGameTempVars();
        Modules::isInTournament = true;
        e().LoadScene(gd().ScenesList[2].SceneName);
        Frames(2);  // the court starts and takes the round
        // The scores are written once the court has started, after the reset above, and stand in
        // for playing the match.
        gd().PlayerScore = win ? 6 : 0;
        gd().RivalScore = 2;
        e().LoadScene("GameOverScene");
        Frames(2);
        return app().store()->GetInt("RoundNow", 99);
    };
    EXPECT_EQ(play(true), 0);
    EXPECT_EQ(play(false), -1);  // lost in the second match: the cup starts over
    for (int round = 0; round < 4; ++round) EXPECT_EQ(play(true), round);
    EXPECT_FALSE(Modules::getRewardBag);
    EXPECT_EQ(play(true), -1);
    EXPECT_TRUE(Modules::getRewardBag);
    e().FindObjectOfType<GameOverController>()->PlayAgain();
    Frames(1);
    EXPECT_EQ(e().activeScene(), "MenuScene");
    EXPECT_FALSE(Modules::autoShowTournament);
}

TEST_F(Results, TheRivalIsTheFakePlayerNamedByTheSearchOrTheServersPlayer) {
    Launch();
    auto server = engine::MakeSprite(engine::MakeSolidTexture("ServerRival", 2, 2, engine::Color::white()));
    auto social = engine::MakeSprite(engine::MakeSolidTexture("Social", 2, 2, engine::Color::white()));
    struct Case {
        int index;
        // -1 and 99 both lie outside the fake list and must fall back to the server's player; 3 is
        // a valid index.
        bool social;
    } cases[] = {{-1, false}, {3, true}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        gd().RivalName = "Server Rival";
        gd().RivalPhoto = server;
        Modules::indexFakePlayer = c.index;
        Modules::myFBId = c.social ? "42" : "";
        // The social name and picture are set in every case, so only myFBId decides whether they
        // or the guest's are shown.
        Modules::myFBName = "Ann Social";
        Modules::myFBAvatar = social;
        GameOverController& g = Finish({PlayMode::Race, 1, 3, 1});
        const bool fake = c.index == 3;
        EXPECT_EQ(g.RivalName->text, fake ? Modules::listPlayerFake[3].namePlayer : "Server Rival");
        EXPECT_EQ(g.RivalPhoto->sprite, fake ? Modules::listPlayerFake[3].avatarPlayer : server);
        EXPECT_EQ(g.PlayerName->text, c.social ? "Ann Social" : "Guest (You)");
        EXPECT_EQ(g.UserPhoto->sprite, c.social ? social : gd().UserPhoto);
        // The Sub fields are second copies of the names and photos and must match the main ones in
        // each case.
        EXPECT_EQ(g.RivalNameSub->text, g.RivalName->text);
        EXPECT_EQ(g.PlayerNameSub->text, g.PlayerName->text);
        EXPECT_EQ(g.RivalPhotoSub->sprite, g.RivalPhoto->sprite);
        EXPECT_EQ(g.UserPhotoSub->sprite, g.UserPhoto->sprite);
        const auto& court = gd().ScenesList[1];
        EXPECT_EQ(g.SceneImage->GetComponent<engine::Image>()->sprite, court.SceneImage);
        EXPECT_EQ(g.SceneImage->transform().GetChild(0)->GetComponent<engine::Image>()->sprite, court.TitleImage);
        Leave();
    }
    GameOverController& g = Finish({PlayMode::Race, 0, 3, 1});  // the first court has no title picture
    EXPECT_FALSE(g.SceneImage->transform().GetChild(0)->GetComponent<engine::Image>()->enabled());
}

TEST_F(Results, TheAwardsShowAfterOneAndAHalfSeconds) {
    Launch();
    GameOverController& g = Finish({PlayMode::Race, 1, 5, 1});
    engine::GameObject* prize = g.Awards->transform().parent();
    auto* particles = g.Awards->transform().Find("MoneyParticle")->GetComponent<engine::ParticleSystem>();
    auto* black = screen_layout::BlackEffectOf(g.Canvas.get());
    ASSERT_NE(black, nullptr);
    EXPECT_FALSE(g.WinnerEffect->activeSelf());
    EXPECT_FALSE(g.Awards->gameObject()->activeSelf());
    EXPECT_FALSE(prize->transform().Find("Text")->activeSelf());
    // Not exactly 1, because the start frame has already taken the first step of the fade: 1 -
    // 1/60 is about 0.98.
    EXPECT_GT(black->color.a, 0.95f);
    Frames(30);
    EXPECT_NEAR(black->color.a, 0.5f, 0.05f);  // linear over 1 s
    Frames(56);  // 1.45 s after the start
    EXPECT_FALSE(g.WinnerEffect->activeSelf());
    EXPECT_EQ(SoundCount("BonusMoney"), 0);
    // With the start frame this makes 91 frames, about 1.52 s, just past the delay; the checks
    // above stopped at 87.
    Frames(4);
    EXPECT_TRUE(g.WinnerEffect->activeSelf());
    EXPECT_TRUE(g.Awards->gameObject()->activeSelf());
    EXPECT_TRUE(prize->transform().Find("Text")->activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(SoundCount("BonusMoney"), 1);
    EXPECT_FLOAT_EQ(black->color.a, 0.0f);
    // The menu music plays from the start of the screen.
    const auto& records = app().get<engine::AudioService>()->backendAs<engine::HeadlessRecorder>()->Records();
    // Searched from the newest record back, since the menu before this screen may have left music
    // records too.
    auto music = std::find_if(records.rbegin(), records.rend(), [](const engine::PlayRecord& r) { return r.music; });
    ASSERT_NE(music, records.rend());
    EXPECT_EQ(music->clip, "MenuMusic");
}

TEST_F(Results, TheButtonsResetTheHandOverAndLoadTheNextScreen) {
    struct Case {
        const char* handler;
        PlayMode mode;
        bool tournament;
        bool rewardDue;
        const char* scene;
        bool panelOnMenu;
    } cases[] = {
        {"GameOverController.PlayAgain", PlayMode::Race, false, false, "OpponentsScene", false},
        {"GameOverController.PlayAgain", PlayMode::Career, false, false, "RoomSelectorScene", false},
        {"GameOverController.PlayAgain", PlayMode::Career, true, false, "MenuScene", true},
        {"GameOverController.PlayAgain", PlayMode::Career, true, true, "MenuScene", false},
        {"GameOverController.GoToMenu", PlayMode::Race, false, false, "MenuScene", false},
        {"GameOverController.GoToMenu", PlayMode::Career, true, false, "MenuScene", false},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.scene);
        // Static as well, so the cup case that sets it must not decide the result of the next one.
        Modules::autoShowTournament = false;
        // The reward is brought about by the match itself: a win from stored round 3 is the fifth,
        // while a win from 0 only moves the cup on.
        Finish({c.mode, 1, 4, 2, 20, c.tournament, c.rewardDue ? 3 : 0});
        // Values other than the defaults, so the checks below can tell that the button really
        // reset them.
        gd().RivalName = "Leo B.";
        gd().RivalFBID = "55";
        engine::Button* button = ButtonFor(c.handler);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Click());
        Frames(1);
        EXPECT_EQ(e().activeScene(), c.scene);
        EXPECT_EQ(Modules::autoShowTournament, c.panelOnMenu);
        EXPECT_EQ(gd().PlayerScore, 0);
        EXPECT_EQ(gd().RivalScore, 0);
        EXPECT_EQ(gd().RivalName, "Guest (Rival)");
        EXPECT_EQ(gd().RivalFBID, "0");
        Leave();
    }
}

TEST_F(Results, TheScreenAsksForAnInterstitialAndTheFreeCashButtonForAVideo) {
    Launch();
    auto* sdk = app().get<engine::DirectAdsSdk>();
    // The match has to be won, because the free cash button is shown to winners only.
    Finish({PlayMode::Race, 1, 5, 1});
    EXPECT_EQ(sdk->showing(), engine::AdFormat::Interstitial);
    // No video while the interstitial is on screen; once it closed, the next video is ready.
    app().Run(3.5);
    ASSERT_FALSE(sdk->showing().has_value());
    engine::Button* freeCash = ButtonFor("GameOverController.GetFreeCashForVideo");
    ASSERT_NE(freeCash, nullptr);
    ASSERT_TRUE(freeCash->Click());
    // Checked before another frame runs: the click itself hides the button, while the video is
    // looked for one frame later.
    EXPECT_FALSE(freeCash->gameObject()->activeSelf());
    Frames(1);
    EXPECT_EQ(sdk->showing(), engine::AdFormat::Rewarded);
}

// A one-to-one win saves twice (after its counters and at the end); every other result once. The
// bag service saves on its own when it fills a slot. Saves reach the server when the sync is on.
TEST_F(Results, AOneToOneWinSavesTwiceAndEveryOtherResultOnce) {
    LoopbackServer server;
    Launch({{"isFBConnected", true}, {"serverURL", server.url()}});
    // Counts the save requests since the server started, so each case works with the difference.
    auto saves = [&] {
        int n = 0;
        for (const auto& r : server.Requests()) n += r.command == "SaveUserData";
        return n;
    };
    struct Case {
        Match m;
        int ownSaves;
    } cases[] = {
        {{PlayMode::Race, 1, 6, 2}, 2},
        {{PlayMode::Race, 1, 2, 6}, 1},
        {{PlayMode::Career, 1, 6, 2}, 1},
        {{PlayMode::Career, 1, 2, 6}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.m.mode)) + " " + std::to_string(c.m.p));
        // Empties the slots so that a win finds room for its bag whatever the earlier cases won.
        gd().UserData.gifts.clear();
        NormalizeGiftSlots(gd().UserData.gifts, 8);
        const int before = saves(), bagsBefore = BagsWon();
        Finish(c.m);
        Frames(2);  // the requests are answered
        const int bagSaves = BagsWon() - bagsBefore;
        // A one-to-one win that fills a slot gives 2 + 1 = 3 requests, a career win 1 + 1 = 2 and
        // a loss 1 + 0 = 1.
        EXPECT_EQ(saves() - before, c.ownSaves + bagSaves);
        Leave();
    }
}

}  // namespace
}  // namespace match_test

// The pause dialog: its opening and freeze, the practice result (paid once, "+" for nothing), the
// continue and play-again button, the menu button (scores cleared only as the menu loads), buttons
// pressed while it still opens, the back key once a versus match is over, reopening while it closes,
// each button once per click however often it opened; and the way home.
#include "match_fixture.h"

#include "platform/sdk/ads_direct_sdk.h"
#include "platform/store/key_value_store.h"

namespace match_test {
namespace {

class Pause : public MatchTest {
protected:
    void EnterFor(int seconds, PlayMode mode = PlayMode::Offline, int playerScore = 0, int rivalScore = 0) {
        Enter(1, mode, [=](TestApp& t) {
            t.gd()->ScenesList[1].SceneTime = seconds;
            t.gd()->PlayerScore = playerScore;
            t.gd()->RivalScore = rivalScore;
        });
    }
    float Scale() { return e().time().timeScale; }
    bool Open() { return gm().PauseDialogPanel->activeSelf(); }
    void Click(const char* path) { ASSERT_TRUE(DialogButton(path)->Click()) << path; }
    // Every request for an interstitial shows one or, when none is ready, loads one.
    int InterstitialRequests() {
        auto* sdk = app().get<engine::DirectAdsSdk>();
        return sdk->CountCalls("show interstitial") + sdk->CountCalls("load interstitial");
    }
};

TEST_F(Pause, TheBackKeyOpensTheDialogWhichFreezesTheGameOnlyOnceItHasOpened) {
    struct Case {
        PlayMode mode;
        const char* header;
    } cases[] = {{PlayMode::Offline, "PAUSED"}, {PlayMode::Race, nullptr}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EnterFor(60, c.mode);
        Header()->text = "from the scene";
        PressBack();
        EXPECT_TRUE(Open());
        EXPECT_EQ(TextOf(Header()), c.header ? c.header : "from the scene");
        EXPECT_EQ(TextOf(Caption()), "Continue");
        EXPECT_EQ(Scale(), 1.0f) << "a throw or a goal can still happen while it opens";
        Run(0.25);
        EXPECT_EQ(Scale(), 0.0f);
        EXPECT_EQ(Dialog()->transform().localScale, engine::Vec3::one());
        const float left = gm().timeLeft;
        Run(3);
        EXPECT_EQ(gm().timeLeft, left) << "the countdown stands still";
        // Continue: the game runs at once and the dialog closes in 0.25 s.
        Click("Body/ContinueBtn");
        EXPECT_EQ(Scale(), 1.0f);
        Run(0.15);
        EXPECT_TRUE(Open());
        Run(0.2);
        EXPECT_FALSE(Open());
        Run(1.1);
        EXPECT_LT(gm().timeLeft, left);
        e().time().timeScale = 1;
    }
}

TEST_F(Pause, ThePracticeResultPaysTwiceTheScoreOnceWithAPlusForNothing) {
    struct Case {
        int score;
        const char* shown;
    } cases[] = {{617, "+1,234"}, {5, "+10"}, {0, "+"}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        gd().UserData.Cash = 1000;
        const int events = EventCount("app", "PracticeComplete");
        EnterFor(1, PlayMode::Offline, c.score);
        ASSERT_TRUE(RunUntil([&] { return gm().timeLeft <= 0; }, 1.5));
        EXPECT_TRUE(Open());
        EXPECT_EQ(TextOf(Header()), "Game Over");
        EXPECT_EQ(TextOf(Caption()), "Play Again");
        EXPECT_EQ(gd().UserData.Cash, 1000 + 2 * c.score);
        EXPECT_TRUE(gm().CashRow->activeSelf());
        EXPECT_EQ(TextOf(ChildText(gm().CashRow.get(), "Text_CashWon")), c.shown);
        EXPECT_NE(app().store()->GetString("userDataLocal").find("\"Cash\":" + std::to_string(1000 + 2 * c.score)),
                  std::string::npos);
        EXPECT_EQ(EventCount("app", "PracticeComplete"), events + 1);
        // Opened again: the same dialog, nothing paid or sent again.
        Run(0.3);
        PressBack();
        Run(0.3);
        EXPECT_EQ(TextOf(Header()), "Game Over");
        EXPECT_EQ(gd().UserData.Cash, 1000 + 2 * c.score);
        EXPECT_EQ(EventCount("app", "PracticeComplete"), events + 1);
        e().time().timeScale = 1;
    }
    const auto& records = app().get<engine::SdkEventRecorder>()->Records();
    const engine::SdkEventRecord* last = nullptr;
    for (const auto& r : records)
        if (r.name == "PracticeComplete") last = &r;
    ASSERT_TRUE(last && last->params);
    ASSERT_EQ(last->params->size(), 2u);
    EXPECT_EQ((*last->params)[0].key, "BallNumber");
    EXPECT_EQ(std::get<int32_t>((*last->params)[0].value), gd().UserData.UserBall);
    EXPECT_EQ((*last->params)[1].key, "Score");
    EXPECT_EQ(std::get<int32_t>((*last->params)[1].value), 0);
}

TEST_F(Pause, PlayAgainStartsTheSameCourtAfreshWithClearedScores) {
    EnterFor(1, PlayMode::Offline, 30, 12);
    gd().RivalName = "Zed";
    gd().RivalFBID = "99";
    ASSERT_TRUE(RunUntil([&] { return gm().timeLeft <= 0; }, 1.5));
    Run(0.3);
    engine::Ref<GameManager> ended = &gm();
    Click("Body/ContinueBtn");
    EXPECT_EQ(Scale(), 1.0f);
    Run(0.3);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_FALSE(ended) << "a new match manager";
    EXPECT_GT(gm().timeLeft, 0);
    EXPECT_EQ(e().activeScene(), gd().ScenesList[1].SceneName);
    EXPECT_EQ(gd().PlayerScore, 0);
    EXPECT_EQ(gd().RivalScore, 0);
    EXPECT_EQ(gd().RivalName, "Guest (Rival)");
    EXPECT_EQ(gd().RivalFBID, "0");
    EXPECT_EQ(gm().PlayerScore->text, "0");
}

// The scores stay until the menu loads: balls still in the air while the dialog closes may score,
// and the menu must not start with their points.
TEST_F(Pause, TheMenuButtonClearsTheScoresOnlyAsTheMenuLoads) {
    EnterFor(60, PlayMode::Race, 9, 4);
    PressBack();
    Run(0.3);
    const int requests = InterstitialRequests();
    Click("Body/MenuBtn");
    EXPECT_EQ(Scale(), 1.0f);
    Run(0.25);
    EXPECT_EQ(gd().PlayerScore, 9);
    EXPECT_EQ(gd().RivalScore, 4);
    gm().shotDistance = 3;
    gm().AddPlayerScore({}, false, false);  // a goal while it closes
    gm().AddRivalScore(false, true);
    EXPECT_EQ(e().activeScene(), "StageB02");
    ASSERT_TRUE(app().RunUntilScene("MenuScene", 0.4));
    EXPECT_EQ(gd().PlayerScore, 0);
    EXPECT_EQ(gd().RivalScore, 0);
    EXPECT_EQ(gd().RivalName, "Guest (Rival)");
    EXPECT_EQ(InterstitialRequests(), requests + 1);
}

// A button pressed while the dialog still opens must not leave the game frozen by the opening's end.
TEST_F(Pause, ContinueOrMenuWhileTheDialogOpensCancelsItsFreeze) {
    struct Case {
        const char* button;
        const char* scene;
    } cases[] = {{"Body/ContinueBtn", "StageB02"}, {"Body/MenuBtn", "MenuScene"}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EnterFor(60);
        PressBack();
        ASSERT_TRUE(Open());
        Click(c.button);
        Run(1.0);
        EXPECT_EQ(Scale(), 1.0f);
        EXPECT_EQ(e().activeScene(), c.scene);
        if (std::string(c.scene) != "MenuScene") {
            EXPECT_FALSE(Open());
            const float left = gm().timeLeft;
            Run(1.1);
            EXPECT_LT(gm().timeLeft, left) << "the match goes on";
        }
    }
}

// Pausing during the "TIME OUT!" sequence must not throw a finished match away.
TEST_F(Pause, TheBackKeyIsIgnoredOnceAVersusMatchIsOver) {
    EnterFor(1, PlayMode::Career, 7, 2);
    ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 1.5));
    Run(0.6);
    PressBack();
    gm().PauseDialog();  // a pause button bound in a scene is refused too
    Run(0.3);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Scale(), 1.0f);
    ASSERT_TRUE(app().RunUntilScene("GameOverScene", 2.5));
    EXPECT_EQ(gd().PlayerScore, 7);
    EXPECT_GE(gd().RivalScore, 2) << "the rival may still have scored";
}

// The time runs out while the dialog opens: Continue lets the ended match go on to its results.
TEST_F(Pause, AVersusMatchThatEndsWhileTheDialogOpensStillReachesItsResults) {
    EnterFor(2, PlayMode::Race, 6, 3);
    ASSERT_TRUE(RunUntil([&] { return gm().timeLeft == 1; }, 1.5));
    Run(0.9);
    PressBack();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 0.2)) << "the time ran out during the opening";
    Run(0.3);
    EXPECT_EQ(Scale(), 0.0f);
    Click("Body/ContinueBtn");
    ASSERT_TRUE(app().RunUntilScene("GameOverScene", 3.5));
    EXPECT_EQ(gd().PlayerScore, 6);
    EXPECT_GE(gd().RivalScore, 3) << "the rival may still have scored";
}

TEST_F(Pause, TheDialogOpenedAgainWhileItClosesOpensFullyAndFreezes) {
    EnterFor(60);
    PressBack();
    Run(0.3);
    Click("Body/ContinueBtn");
    Run(0.1);  // half closed
    PressBack();
    Run(0.4);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Dialog()->transform().localScale, engine::Vec3::one());
    EXPECT_EQ(Scale(), 0.0f);
    Click("Body/ContinueBtn");
    Run(0.4);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(Pause, EachButtonRunsItsHandlerOncePerClickHoweverOftenTheDialogOpened) {
    EnterFor(60);
    for (int i = 0; i < 4; ++i) {
        PressBack();
        Run(0.3);
        Click("Body/ContinueBtn");
        Run(0.4);
        ASSERT_FALSE(Open());
    }
    EXPECT_EQ(DialogButton("Body/ContinueBtn")->bindings(), (std::vector<std::string>{"GameManager.OnContinueClick"}));
    EXPECT_EQ(DialogButton("Body/MenuBtn")->bindings(), (std::vector<std::string>{"GameManager.OnMenuClick"}));
    PressBack();
    Run(0.3);
    const int requests = InterstitialRequests();
    Click("Body/MenuBtn");
    ASSERT_TRUE(app().RunUntilScene("MenuScene", 0.7));
    EXPECT_EQ(InterstitialRequests(), requests + 1);
}

TEST_F(Pause, GoHomeLeavesForTheMenuWithClearedScoresAndAnInterstitial) {
    EnterFor(60, PlayMode::Career, 14, 9);
    e().time().timeScale = 0;
    const int requests = InterstitialRequests();
    gm().GoHome();
    EXPECT_EQ(gd().PlayerScore, 0);
    EXPECT_EQ(gd().RivalScore, 0);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(InterstitialRequests(), requests + 1);
    Frames(1);
    EXPECT_EQ(e().activeScene(), "MenuScene");
}

}  // namespace
}  // namespace match_test

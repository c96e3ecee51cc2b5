// The goal tutorial of a new player: the task text and the hand, three goals and back to the menu
// (at the end of the frame, with both scores at 0), the two further steps with board goals and the
// fire ball, and the menu's bag and career hints.
#include "match_fixture.h"

#include "platform/tween/tween.h"

namespace match_test {
namespace {

class Tutorial : public MatchTest {
protected:
    void SetUp() override {
        Launch(0);
        ASSERT_EQ(e().activeScene(), "StageB01");
        ASSERT_TRUE(TutorialManager::instance);
    }
    TutorialManager& tm() { return *TutorialManager::instance; }
    std::string Task() { return tm().tutorialText->text; }
    static std::string TaskFor(int n) { return "Throw backetball.\nHit goal " + std::to_string(n) + "/3 times!"; }
    engine::GameObject* HandHolder() { return tm().hand->transform().parent(); }
};

TEST_F(Tutorial, TheCourtShowsTheTaskAndTheHandAndHasNoClock) {
    EXPECT_EQ(Task(), TaskFor(0));
    EXPECT_TRUE(tm().tutorialText->transform().parent()->activeSelf());
    EXPECT_TRUE(tm().hand->activeSelf());
    EXPECT_TRUE(HandHolder()->activeSelf());
    EXPECT_FALSE(tm().playerAvatar->activeSelf());
    EXPECT_FALSE(tm().timer->activeSelf());
    EXPECT_FALSE(gm().IsRunning("CountdownTimer"));
    const float left = gm().timeLeft;
    Run(3);
    EXPECT_EQ(gm().timeLeft, left);
    // The hand hides at the throw and shows again for the next ball.
    Swipe({240, 100}, {240, 400}, 12);
    ASSERT_TRUE(gm().isBallThrown);
    EXPECT_FALSE(HandHolder()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !gm().isBallThrown; }, gm().ResetPlayerTime + 1));
    EXPECT_TRUE(HandHolder()->activeSelf());
}

// The third goal is counted while it is still being scored: the menu must start from a clean match,
// not with the third goal's points.
TEST_F(Tutorial, ThreeGoalsLeaveForTheMenuAtTheEndOfTheFrameWithBothScoresAtZero) {
    gd().RivalScore = 5;  // a catch-up after an application pause gives the rival points here too
    for (int goal = 1; goal <= 3; ++goal) {
        SCOPED_TRACE(goal);
        engine::GameObject* b = DropThroughHoop();
        ASSERT_TRUE(RunUntil([&] { return e().activeScene() != "StageB01" || (BallOf(b) && BallOf(b)->scored); }, 2));
        if (goal < 3) {
            EXPECT_EQ(Task(), TaskFor(goal));
            EXPECT_GT(gd().PlayerScore, 0);
        }
    }
    ASSERT_TRUE(app().RunUntilScene("MenuScene", 0.1));
    EXPECT_EQ(gd().PlayerScore, 0);
    EXPECT_EQ(gd().RivalScore, 0);
    EXPECT_EQ(gd().RivalName, "Guest (Rival)");
    EXPECT_EQ(e().time().timeScale, 1.0f);
    EXPECT_EQ(gd().UserData.Tutorial, 0) << "league selection ends the tutorial, not this";
}

TEST_F(Tutorial, TheThirdGoalKeepsTheCountAtTwoAndTheCourtUntilTheFrameEnds) {
    e().time().timeScale = 0;  // leaving sets it back to 1
    for (int i = 0; i < 3; ++i) tm().hitGoal(false);
    EXPECT_EQ(tm().tutorialStep, 1);
    EXPECT_EQ(tm().hitCounter, 0);
    EXPECT_EQ(Task(), TaskFor(2));
    EXPECT_EQ(e().activeScene(), "StageB01");
    EXPECT_TRUE(LogLine("hitGoal"));
    EXPECT_TRUE(LogLine("tutorialStep: 0"));
    EXPECT_TRUE(LogLine("hitCounter: 2"));
    Frames(1);
    EXPECT_EQ(e().activeScene(), "MenuScene");
    EXPECT_EQ(e().time().timeScale, 1.0f);
}

TEST_F(Tutorial, StepOneCountsBoardGoalsAndTheSecondStartsTheFireBall) {
    gd().fireEffect = {"FireEffect", [](engine::Engine& en) { return en.CreateObject("FireEffect"); }};
    engine::GameObject* indicator = gm().Board->transform().Find("Indicator");
    tm().tutorialStep = 1;
    tm().hitGoal(false);
    EXPECT_EQ(tm().hitCounter, 0) << "a goal off no board changes nothing";
    tm().hitGoal(true);
    EXPECT_EQ(tm().hitCounter, 1);
    EXPECT_FALSE(gm().BoardColisionReward);
    tm().hitGoal(true);
    EXPECT_EQ(tm().tutorialStep, 2);
    EXPECT_EQ(tm().hitCounter, 0);
    EXPECT_TRUE(gm().BoardColisionReward);
    EXPECT_TRUE(LogLine("tutorialStep == 1 && hitCounter == 2"));
    EXPECT_EQ(indicator->transform().localScale, (engine::Vec3{0.15f, 0.15f, 0.15f}));
    EXPECT_EQ(Task(), TaskFor(0)) << "the text shows step 0's count only";
    Run(0.3);
    EXPECT_NEAR(indicator->transform().localScale.x, 0.05f, 1e-3f);
    gm().ResetPlayer();
    EXPECT_NE(ball()->transform().Find("FireEffect"), nullptr);
    EXPECT_EQ(e().activeScene(), "StageB01");
    // At step 2 the board goal that ends the bonus leaves the indicator as it is and the menu loads.
    Run(3);
    const engine::Vec3 pulse = indicator->transform().localScale;
    gm().AddPlayerScore({}, true, false);
    EXPECT_FALSE(gm().BoardColisionReward);
    EXPECT_EQ(indicator->transform().localScale, pulse);
    EXPECT_FALSE(e().Get<engine::Tweens>()->IsTweening(indicator));
    Frames(1);
    EXPECT_EQ(e().activeScene(), "MenuScene");
    EXPECT_EQ(gd().PlayerScore, 0);
}

TEST_F(Tutorial, StepTwoLeavesAtAnyGoalAndANegativeStepCountsNothing) {
    struct Case {
        int step;
        bool board;
        bool leaves;
    } cases[] = {{2, false, true}, {2, true, true}, {-1, true, false}, {-3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        if (e().activeScene() != "StageB01") Launch(0);
        tm().tutorialStep = c.step;
        tm().hitGoal(c.board);
        EXPECT_EQ(tm().tutorialStep, c.step);
        Frames(1);
        EXPECT_EQ(e().activeScene(), c.leaves ? "MenuScene" : "StageB01");
    }
}

TEST(TutorialBallPosition, ThreeAtStepZeroAndNineAtEveryOtherStep) {
    TutorialManager tm;
    struct Case {
        int step, row;
    } cases[] = {{0, 3}, {1, 9}, {2, 9}, {-1, 9}, {-100, 9}, {42, 9}};
    for (const Case& c : cases) {
        tm.tutorialStep = c.step;
        EXPECT_EQ(tm.getBallPosition(), c.row) << c.step;
    }
}

// The menu's part: the bag hint at the start, hidden when the bag opens (with the app event), the
// career hint when the bag dialog closes; none of it once the tutorial is done.
TEST_F(Tutorial, InTheMenuTheHintsFollowTheBagOnlyWhileTheTutorialRuns) {
    struct Case {
        int tutorial;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        Launch(c.tutorial);
        if (c.tutorial == 0) {
            e().LoadScene("MenuScene");
            ASSERT_TRUE(app().RunUntilScene("MenuScene", 0.1));
        }
        engine::GameObject* holder = e().CreateObject("Tutorial");
        engine::GameObject* bagHint = e().CreateObject("BagHint", holder);
        engine::GameObject* careerHint = e().CreateObject("CareerHint", holder);
        bagHint->SetActive(false);
        careerHint->SetActive(false);
        auto* menuTutorial = e().CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        menuTutorial->tutorial = holder;
        Frames(1);
        const bool on = c.tutorial == 0;
        EXPECT_EQ(bagHint->activeSelf(), on);
        EXPECT_EQ(LogLine("GameData.instance.UserData.Tutorial: 0"), on);
        if (!on) bagHint->SetActive(true);  // a done tutorial leaves the menu's hints alone
        TutorialManager::openGift(e());
        EXPECT_EQ(bagHint->activeSelf(), !on);
        EXPECT_EQ(EventCount("app", "Tutorial"), on ? 1 : 0);
        menuTutorial->showCareer();
        EXPECT_EQ(careerHint->activeSelf(), on);
        if (on) {
            const auto& records = app().get<engine::SdkEventRecorder>()->Records();
            const engine::SdkEventRecord* sent = nullptr;
            for (const auto& r : records)
                if (r.kind == "app" && r.name == "Tutorial") sent = &r;
            ASSERT_NE(sent, nullptr);
            ASSERT_TRUE(sent->params.has_value());
            ASSERT_EQ(sent->params->size(), 1u);
            EXPECT_EQ((*sent->params)[0].key, "Step");
            EXPECT_EQ(std::get<int32_t>((*sent->params)[0].value), 2);
        }
    }
}

}  // namespace
}  // namespace match_test

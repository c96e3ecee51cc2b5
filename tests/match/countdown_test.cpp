// The match countdown and its end: a court time of 0, the count-time sound at 10, the attribution
// events of a versus ending (a draw counts as a loss), the "TIME OUT!" sequence that loads the
// results, and the practice ending through the pause dialog.
#include "match_fixture.h"

#include "platform/ui/image.h"

namespace match_test {
namespace {

using Countdown = MatchTest;

// Builds the hook that a test hands to Enter. The row must be the one given to Enter, or another
// court's time is changed. Everything is captured by value, since the hook runs after this
// function has returned. Scores left out are written as 0, so a case does not inherit the points
// of the one before it.
BeforeCourt WithTime(int row, int seconds, int playerScore = 0, int rivalScore = 0) {
    return [=](TestApp& t) {
        t.gd()->ScenesList[static_cast<size_t>(row)].SceneTime = seconds;
        t.gd()->PlayerScore = playerScore;
        t.gd()->RivalScore = rivalScore;
    };
}

// The two modes end differently: practice opens the pause dialog and leaves GameOver false, while
// a versus match sets GameOver and sends Game_End.
TEST_F(Countdown, ACourtTimeOfZeroEndsTheMatchAtOnceWithoutShowingASecond) {
    struct Case {
        PlayMode mode;
    } cases[] = {{PlayMode::Offline}, {PlayMode::Race}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Clearing has to come before Enter, because with a time of 0 the Timeout sound is already
        // played by the time Enter returns.
        ClearSounds();
        Enter(1, c.mode, WithTime(1, 0));
        EXPECT_EQ(gm().TimerText->text, "");
        EXPECT_EQ(SoundCount("Timeout"), 1);
        EXPECT_FALSE(gm().IsRunning("CountdownTimer"));
        if (c.mode == PlayMode::Offline) {
            EXPECT_TRUE(gm().PauseDialogPanel->activeSelf());
            EXPECT_EQ(TextOf(Header()), "Game Over");
            EXPECT_FALSE(gm().GameOver);
        } else {
            EXPECT_TRUE(gm().GameOver);
            // Events add up from the launch on, so a count of 1 here also shows that the practice
            // case before it sent no Game_End.
            EXPECT_EQ(EventCount("attribution", "Game_End"), 1);
        }
    }
}

TEST_F(Countdown, TheClockCountsDownInWholeSecondsAndSoundsOnceAtTen) {
    Enter(1, PlayMode::Offline, WithTime(1, 12));
    EXPECT_EQ(gm().TimerText->text, "12");
    // The extra 0.05 s is three frames at 60 a second. It puts each later check just past a tick:
    // 12 becomes 11 here, 10 at 2.05 s, 1 at 11.05 s and time runs out by 12.05 s.
    Run(1.05);
    EXPECT_EQ(gm().TimerText->text, "11");
    EXPECT_EQ(SoundCount("CountTime"), 0);
    Run(1.0);
    EXPECT_EQ(gm().TimerText->text, "10");
    EXPECT_EQ(SoundCount("CountTime"), 1);
    Run(9.0);
    EXPECT_EQ(gm().TimerText->text, "1");
    EXPECT_EQ(SoundCount("Timeout"), 0);
    Run(1.0);
    EXPECT_FLOAT_EQ(gm().timeLeft, 0);
    EXPECT_EQ(gm().TimerText->text, "1") << "the last second shown stays";
    // The sounds are not cleared during this test, so the count of 1 covers the whole countdown,
    // including the seconds below ten.
    EXPECT_EQ(SoundCount("CountTime"), 1);
    EXPECT_EQ(SoundCount("Timeout"), 1);
}

TEST_F(Countdown, AVersusEndingSendsTheEndThenTheResultAndADrawCountsAsALossWithoutCheering) {
    struct Case {
        int player, rival;
        const char* result;
        bool cheering;
    } cases[] = {{10, 4, "Game_Win", true}, {4, 10, "Game_Lose", false}, {6, 6, "Game_Lose", false},
                 {0, 0, "Game_Lose", false}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + ":" + std::to_string(c.rival));
        // The launch is shared by all cases and its event list keeps growing. The size is noted
        // before Enter so that the part compared below begins with this match's own Game_Start.
        const size_t before = Events("attribution").size();
        ClearSounds();
        Enter(2, PlayMode::Career, WithTime(2, 1, c.player, c.rival));
        ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 1.5));
        std::vector<std::string> sent = Events("attribution");
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        // Comparing the whole list checks the order and also that nothing else was sent. For 6:6
        // it must be Game_Start, Game_End, Game_Lose.
        EXPECT_EQ(sent, (std::vector<std::string>{"Game_Start", "Game_End", c.result}));
        EXPECT_EQ(SoundCount("Cheering"), c.cheering ? 1 : 0);
        EXPECT_EQ(SoundCount("Timeout"), 1);
        EXPECT_TRUE(gm().BlackScreen->activeSelf());
    }
}

TEST_F(Countdown, TheTimeOutSequenceFadesShowsTheMessageAndLoadsTheResultsAfterThreePointOneSeconds) {
    Enter(2, PlayMode::Race, WithTime(2, 1, 8, 3));
    ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 1.5));
    auto* black = gm().BlackScreen->GetComponent<engine::Image>();
    engine::GameObject* message = gm().GuiMessage->transform().parent();
    int frames = 0;
    // Takes a time counted from the end of the match, not a further duration: runTo(0.25) stops at
    // frame 15 and runTo(0.55) adds 18 to reach frame 33. It also stops once the results scene is
    // active, so frames then holds the moment of the load.
    auto runTo = [&](double seconds) {
        while (frames < static_cast<int>(seconds * 60 + 0.5) && e().activeScene() != "GameOverScene") {
            Frames(1);
            ++frames;
        }
    };
    // Halfway through the fade the alpha must lie strictly between its ends; by 0.55 s it has
    // settled at 0.5.
    runTo(0.25);
    EXPECT_GT(black->color.a, 0.1f);
    EXPECT_LT(black->color.a, 0.5f);
    runTo(0.55);
    EXPECT_EQ(black->color, (engine::Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(gm().GuiMessage->text, "TIME OUT!");
    EXPECT_TRUE(message->activeSelf());
    runTo(1.0);
    EXPECT_EQ(message->transform().localScale, engine::Vec3::one());
    runTo(3.0);
    EXPECT_EQ(e().activeScene(), "StageB03");
    EXPECT_LT(message->transform().localScale.x, 1.0f) << "it shrinks in the last 0.35 s";
    // The swipe and the spawning have stopped meanwhile.
    EXPECT_FALSE(gm().isBallThrown);
    // The limit is 195 frames, but the loop leaves at the scene change, expected near frame 186,
    // which is 3.1 s. The tolerance of 0.05 s allows three frames either way.
    runTo(3.25);
    EXPECT_EQ(e().activeScene(), "GameOverScene");
    EXPECT_NEAR(frames / 60.0, 3.1, 0.05);
    EXPECT_EQ(gd().PlayerScore, 8) << "the results read the scores as they are";
    EXPECT_EQ(gd().RivalScore, 3);
}

TEST_F(Countdown, OnceAVersusMatchIsOverNoBallIsThrownOrSpawned) {
    Enter(2, PlayMode::Race, WithTime(2, 1));
    ASSERT_TRUE(RunUntil([&] { return gm().GameOver; }, 1.5));
    engine::GameObject* waiting = ball();
    Swipe({240, 100}, {240, 400}, 12);
    EXPECT_FALSE(gm().isBallThrown);
    EXPECT_FALSE(body(waiting)->useGravity);
    // Setting the flag by hand imitates a throw in flight, the state after which a new ball would
    // be due. Waiting half a second beyond ResetPlayerTime gives such a spawn time to happen, and
    // the waiting ball must still be the same object.
    gm().isBallThrown = true;  // as if a ball had flown when the time ran out
    Run(gm().ResetPlayerTime + 0.5);
    EXPECT_EQ(ball(), waiting);
}

TEST_F(Countdown, PracticeEndsInThePauseDialogWithTheResult) {
    Enter(0, PlayMode::Offline, WithTime(0, 2, 21));
    Run(2.1);
    EXPECT_FALSE(gm().GameOver);
    EXPECT_TRUE(gm().PauseDialogPanel->activeSelf());
    EXPECT_EQ(TextOf(Header()), "Game Over");
    EXPECT_EQ(TextOf(Caption()), "Play Again");
    // The 21 points set before the court are paid out as 42 cash on top of the 1000 the player
    // starts with, two for each point.
    EXPECT_EQ(gd().UserData.Cash, 1000 + 42);
    EXPECT_EQ(EventCount("app", "PracticeComplete"), 1);
    EXPECT_EQ(EventCount("attribution", "Game_End"), 0);
    EXPECT_EQ(SoundCount("Timeout"), 1);
    // The dialog is already active above, but the time scale is checked half a second later. Run
    // counts frames, so it still finishes when the game's time stands still.
    Run(0.5);
    EXPECT_EQ(e().time().timeScale, 0.0f);
}

}  // namespace
}  // namespace match_test

// The application pause: on resume the match catches up with the whole seconds spent away (in 64
// bits, never below 0, never to an end by itself) and the rival gains a random share of them,
// saturating; nothing without a pause recorded in this match or after the match ended; and without
// network the match freezes behind the error box, whose close button leaves for the menu.
#include <limits>

#include "match_fixture.h"
#include "platform/core/clock.h"
#include "platform/device/device.h"

namespace match_test {
namespace {

class AppPause : public MatchTest {
protected:
    void SetUp() override {
        Launch();
        clock().Set(*engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0));
    }
    engine::WallClock& clock() { return *app().get<engine::WallClock>(); }
    engine::Device& device() { return *app().get<engine::Device>(); }
    void Away(double seconds) {
        e().SendApplicationPause(true);
        clock().Advance(seconds);
        e().SendApplicationPause(false);
    }
};

TEST_F(AppPause, TheClockRunsDownByTheWholeSecondsAwayAndTheRivalGainsFewerPoints) {
    struct Case {
        float left;
        double away;
        float leftAfter;
        int64_t maxGain;  // the gain is drawn from 0 to this - 1 (0 when this is 0)
    } cases[] = {
        {60, 5.7, 55, 5},
        {60, 0.4, 60, 0},
        {20, 30, 1, 30},  // a resume never ends the match by itself
        {20, 19, 1, 19},
        {20, -45, 20, 0},  // the clock was moved back: nothing
        {60, 4294967296.0 + 5, 1, std::numeric_limits<int32_t>::max()},  // far more than 32 bits hold
    };
    Enter(1, PlayMode::Race);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        gm().timeLeft = c.left;
        gd().RivalScore = 0;
        Away(c.away);
        EXPECT_FLOAT_EQ(gm().timeLeft, c.leftAfter);
        EXPECT_EQ(gm().TimerText->text, std::to_string(static_cast<int>(c.leftAfter)));
        EXPECT_GE(gd().RivalScore, 0);
        EXPECT_LE(gd().RivalScore, std::max<int64_t>(c.maxGain - 1, 0));
        EXPECT_EQ(gm().RivalScore->text, std::to_string(gd().RivalScore));
    }
}

// 30 s away with 20 s left: 1 s is left and the rival gains between 0 and 29 points, not fewer than
// the time that was left.
TEST_F(AppPause, ThirtySecondsAwayWithTwentyLeftGivesTheRivalZeroToTwentyNine) {
    Enter(1, PlayMode::Career);
    int lowest = 1000, highest = -1;
    for (int i = 0; i < 300; ++i) {
        gm().timeLeft = 20;
        const int before = gd().RivalScore;
        Away(30);
        const int gain = gd().RivalScore - before;
        lowest = std::min(lowest, gain);
        highest = std::max(highest, gain);
        ASSERT_FLOAT_EQ(gm().timeLeft, 1);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(lowest, 2);
    EXPECT_EQ(highest, 29);
}

TEST_F(AppPause, TheRivalsScoreSaturatesInsteadOfOverflowing) {
    Enter(1, PlayMode::Race);
    gd().RivalScore = std::numeric_limits<int32_t>::max() - 3;
    for (int i = 0; i < 5; ++i) {
        gm().timeLeft = 60;
        Away(1e9);
        EXPECT_GE(gd().RivalScore, std::numeric_limits<int32_t>::max() - 3);
    }
    EXPECT_EQ(gd().RivalScore, std::numeric_limits<int32_t>::max());
}

TEST_F(AppPause, TheCatchUpHappensInEveryModeTheTutorialCourtIncluded) {
    struct Case {
        int tutorial;
        PlayMode mode;
    } cases[] = {{1, PlayMode::Offline}, {0, PlayMode::Offline}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        Launch(c.tutorial);
        clock().Set(*engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0));
        if (c.tutorial == 1) Enter(1, c.mode);
        gd().RivalScore = 0;
        for (int i = 0; i < 5; ++i) {
            gm().timeLeft = 60;
            Away(100);
        }
        EXPECT_GT(gd().RivalScore, 0);
        EXPECT_FLOAT_EQ(gm().timeLeft, 1);
    }
}

// A resume counts only from a pause recorded by this match manager, once.
TEST_F(AppPause, NoCatchUpWithoutAPauseRecordedInThisMatch) {
    Enter(1, PlayMode::Race);
    gm().timeLeft = 50;
    e().SendApplicationPause(false);  // a resume with no pause before it
    EXPECT_FLOAT_EQ(gm().timeLeft, 50);
    EXPECT_EQ(gd().RivalScore, 0);

    // Paused during one match, resumed in the next.
    e().SendApplicationPause(true);
    Enter(1, PlayMode::Race);
    clock().Advance(30);
    const float left = gm().timeLeft;
    e().SendApplicationPause(false);
    EXPECT_FLOAT_EQ(gm().timeLeft, left);
    EXPECT_EQ(gd().RivalScore, 0);

    // A pause seen without network recorded nothing: its resume does not count from the older
    // pause, which was caught up already.
    gm().timeLeft = 50;
    Away(10);
    EXPECT_FLOAT_EQ(gm().timeLeft, 40);
    device().SetReachability(engine::Reachability::NotReachable);
    e().SendApplicationPause(true);
    device().SetReachability(engine::Reachability::ViaLocalArea);
    clock().Advance(20);
    e().SendApplicationPause(false);
    EXPECT_FLOAT_EQ(gm().timeLeft, 40);
}

TEST_F(AppPause, AResumeAfterThePracticeEndedChangesNothing) {
    Enter(1, PlayMode::Offline, [](TestApp& t) { t.gd()->ScenesList[1].SceneTime = 1; });
    ASSERT_TRUE(RunUntil([&] { return gm().timeLeft <= 0; }, 1.5));
    Run(0.3);
    const int rival = gd().RivalScore;
    Away(30);
    EXPECT_FLOAT_EQ(gm().timeLeft, 0);
    EXPECT_EQ(gd().RivalScore, rival);
    EXPECT_EQ(TextOf(Header()), "Game Over");
    EXPECT_EQ(TextOf(Caption()), "Play Again");
    ASSERT_TRUE(DialogButton("Body/ContinueBtn")->Click());
    Run(0.3);
    EXPECT_EQ(e().activeScene(), "StageB02");
    EXPECT_GT(gm().timeLeft, 0);
}

TEST_F(AppPause, WithoutNetworkTheMatchFreezesBehindTheErrorBoxUntilItsCloseButtonLeaves) {
    struct Case {
        bool onPause;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onPause ? "on pause" : "on resume");
        Launch();
        Enter(1, PlayMode::Race, [](TestApp& t) {
            t.gd()->PlayerScore = 5;
            t.gd()->RivalScore = 8;
        });
        if (!c.onPause) e().SendApplicationPause(true);
        device().SetReachability(engine::Reachability::NotReachable);
        e().SendApplicationPause(c.onPause);
        EXPECT_TRUE(LogLine("Error. Check internet connection!"));
        EXPECT_EQ(e().time().timeScale, 0.0f);
        EXPECT_TRUE(gm().errorInternetBox->activeSelf());
        const float left = gm().timeLeft;
        Run(2);
        EXPECT_EQ(gm().timeLeft, left) << "frozen";
        EXPECT_EQ(e().activeScene(), "StageB02");
        device().SetReachability(engine::Reachability::ViaLocalArea);
        engine::GameObject* close = gm().errorInternetBox->transform().Find("ButClose");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->GetComponent<engine::Button>()->Click());
        EXPECT_FALSE(gm().errorInternetBox->activeSelf());
        EXPECT_EQ(e().time().timeScale, 1.0f);
        EXPECT_EQ(gd().PlayerScore, 0);
        EXPECT_EQ(gd().RivalScore, 0);
        Frames(1);
        EXPECT_EQ(e().activeScene(), "MenuScene");
    }
}

}  // namespace
}  // namespace match_test

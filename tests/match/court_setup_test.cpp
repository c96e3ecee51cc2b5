// The court set-up: names and pictures from the social identity or the profile and from the server
// rival or a fake player, the scores, the ball texture, the countdown only once the tutorial is done,
// the rival panel and the rival's ball in both versus modes, and the tournament round.
#include "match_fixture.h"

#include "platform/render/renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"

namespace match_test {
namespace {

using CourtSetup = MatchTest;

// Two independent choices are crossed: a non-empty fbId picks the social name and picture over the
// profile's, and a fakeIndex of 0 or more picks the fake player over the server rival, with -1
// meaning none.
TEST_F(CourtSetup, NamesAndPicturesComeFromTheSocialIdentityOrTheProfileAndFromTheRivalOrAFakePlayer) {
    struct Case {
        const char* fbId;
        int fakeIndex;
        const char* player;
        const char* rival;
    } cases[] = {
        {"", -1, "Bob", "Server Rival"},
        {"77", -1, "Facebook Bob", "Server Rival"},
        {"", 2, "Bob", nullptr},  // nullptr: the fake player's own name
        {"77", 5, "Facebook Bob", nullptr},
    };
    Launch();
    // Each source gets its own sprite, so the comparisons below tell which one was used.
    const engine::SpritePtr userPhoto = engine::MakeSprite(engine::MakeSolidTexture("user", 2, 2, engine::Color::white()));
    const engine::SpritePtr fbPhoto = engine::MakeSprite(engine::MakeSolidTexture("fb", 2, 2, engine::Color::white()));
    const engine::SpritePtr rivalPhoto = engine::MakeSprite(engine::MakeSolidTexture("rival", 2, 2, engine::Color::white()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fbId) + " / " + std::to_string(c.fakeIndex));
        // Every source is filled in each case, including those that must lose, so a pass shows a
        // real choice and not a fallback to the one value present. Both selectors are rewritten
        // each time because Modules keeps its values from one match to the next.
        Enter(1, PlayMode::Race, [&](TestApp& t) {
                   Modules::myFBId = c.fbId;
                   Modules::myFBName = "Facebook Bob";
                   Modules::myFBAvatar = fbPhoto;
                   Modules::indexFakePlayer = c.fakeIndex;
                   t.gd()->UserData.UserName = "Bob";
                   t.gd()->UserPhoto = userPhoto;
                   t.gd()->RivalName = "Server Rival";
                   t.gd()->RivalPhoto = rivalPhoto;
                   t.gd()->PlayerScore = 12;
                   t.gd()->RivalScore = 7;
               });
        EXPECT_EQ(gm().PlayerName->text, c.player);
        EXPECT_EQ(gm().PlayerImage->sprite, std::string(c.fbId).empty() ? userPhoto : fbPhoto);
        if (c.rival) {
            EXPECT_EQ(gm().RivalName->text, c.rival);
            EXPECT_EQ(gm().RivalImage->sprite, rivalPhoto);
        } else {
            const FakePlayer& fake = Modules::listPlayerFake.at(static_cast<size_t>(c.fakeIndex));
            EXPECT_EQ(gm().RivalName->text, fake.namePlayer);
            EXPECT_EQ(gm().RivalImage->sprite, fake.avatarPlayer);
        }
        EXPECT_EQ(gm().PlayerScore->text, "12");
        EXPECT_EQ(gm().RivalScore->text, "7");
    }
}

TEST_F(CourtSetup, TheMatchStartsWithTheSelectedBallTheCourtTimeAndTheStartEvent) {
    Launch();
    // The ball has to be selected before Enter, as its texture is put on while the court is set
    // up.
    gd().UserData.UserBall = 4;
    Enter(0);
    EXPECT_EQ(EventCount("attribution", "Game_Start"), 1);
    // No frame is run between Enter and this check, so the full court time must still be there.
    EXPECT_FLOAT_EQ(gm().timeLeft, static_cast<float>(gd().ScenesList[0].SceneTime));
    auto* r = ball()->GetComponent<engine::Renderer>();
    EXPECT_EQ(r->material().mainTexture, gd().Balls[4].Texture);
    // Without this check the comparison above would also pass if both textures were null.
    ASSERT_NE(r->material().mainTexture, nullptr);
    // The net's texture offset depends on the court row.
    EXPECT_EQ(gm().Net->GetComponent<engine::Renderer>()->material().mainTextureOffset, (engine::Vec2{0.25f, 0}));
    Enter(1);
    EXPECT_EQ(gm().Net->GetComponent<engine::Renderer>()->material().mainTextureOffset, (engine::Vec2{0, 0}));
    // The count covers both matches since the launch: one start event for each court entered.
    EXPECT_EQ(EventCount("attribution", "Game_Start"), 2);
}

TEST_F(CourtSetup, TheCountdownRunsOnlyOnceTheTutorialIsDone) {
    struct Case {
        int tutorial;
        bool countdown;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        Launch(c.tutorial);
        // With the tutorial not done, the launch itself leads to a court with a match manager, so
        // Enter is skipped and the checks below read that court.
        if (c.tutorial == 1) Enter(0);
        const float start = gm().timeLeft;
        EXPECT_EQ(gm().IsRunning("CountdownTimer"), c.countdown);
        EXPECT_EQ(gm().TimerText->text, c.countdown ? std::to_string(static_cast<int>(start)) : "");
        // Two ticks fit into 2.05 s, so a running countdown loses exactly 2, while on the tutorial
        // court the time must not move and its text stays empty.
        Run(2.05);
        EXPECT_FLOAT_EQ(gm().timeLeft, c.countdown ? start - 2 : start);
    }
}

TEST_F(CourtSetup, BothVersusModesShowTheRivalPanelMoveTheTimerAndBringTheRivalsBall) {
    struct Case {
        PlayMode mode;
        bool versus;
    } cases[] = {{PlayMode::Offline, false}, {PlayMode::Race, true}, {PlayMode::Career, true}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Enter(2, c.mode);
        // The panel is reached as the parent of the rival's picture and the timer's frame as the
        // parent of its text, so both checks depend on that nesting in the scene.
        engine::GameObject* panel = gm().RivalImage->transform().parent();
        EXPECT_EQ(panel->activeSelf(), c.versus);
        auto* timer = gm().TimerText->transform().parent()->GetComponent<engine::RectTransform>();
        // The moved position is required of the two versus modes; for practice no position is
        // checked.
        if (c.versus) {
            EXPECT_EQ(timer->anchoredPosition, (engine::Vec2{-5, -100}));
        }
        EXPECT_EQ(static_cast<bool>(gm().rivalBall), c.versus);
        EXPECT_EQ(rival() != nullptr, c.versus);
        EXPECT_EQ(e().FindObjectOfType<AIPlayer>() != nullptr, c.versus);
    }
}

TEST_F(CourtSetup, ATournamentMatchTakesTheStoredRoundAndClearsIt) {
    // The round is written to the store before the launch, as if an earlier run had left the cup
    // at round 3.
    Launch(1, [](engine::KeyValueStore& s) { s.SetInt("RoundNow", 3); });
    Enter(3, PlayMode::Career, [](TestApp&) {
               Modules::isInTournament = true;
               Modules::getRewardBag = true;
           });
    EXPECT_EQ(Modules::tempRound, 3);
    EXPECT_FALSE(Modules::getRewardBag);
    // The fallback of 99 tells a stored -1 from a missing key: the round is overwritten with -1,
    // not deleted.
    EXPECT_EQ(app().store()->GetInt("RoundNow", 99), -1);
    EXPECT_FALSE(gm().processBar->activeSelf());

    // The next match of the cup finds no round stored: -1. Outside a tournament nothing is touched.
    Enter(3, PlayMode::Career);
    EXPECT_EQ(Modules::tempRound, -1);
    Modules::isInTournament = false;
    // A round of 2 is stored while the tournament flag is off. It must still be 2 after the match
    // has started, where a cup match would have replaced it with -1.
    app().store()->SetInt("RoundNow", 2);
    Enter(3, PlayMode::Career);
    EXPECT_EQ(app().store()->GetInt("RoundNow", 99), 2);
    EXPECT_TRUE(gm().processBar->activeSelf());
}

}  // namespace
}  // namespace match_test

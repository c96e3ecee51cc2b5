// Goals and points: the point rule, what a player's goal plays, shows and saves, the rising label,
// the goal-bag count (an empty or unreadable start skips only the count), and the rival's goal with
// its fewer effects and no save.
#include "match_fixture.h"

#include "platform/anim/particle_system.h"
#include "platform/core/clock.h"
#include "platform/core/culture.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"

namespace match_test {
namespace {

// The rule these rows pin down: a board goal under the bonus gives 8 points, any other goal that
// touched the rim gives 2, and the rest give 4. From distance 6 on these become 12, 3 and 6. The
// bonus case is decided first, so bonus, board and rim at 5.999 still give 8, while at 6 they give
// 12. A bonus without the board changes nothing: 9 with bonus and rim is 3.
TEST(GoalPoints, ByDistanceBonusBoardAndRim) {
    struct Case {
        float distance;
        bool bonus, board, rim;
        int points;
    } cases[] = {
        {3, true, true, false, 8},     {6, true, true, false, 12},   {5.999f, true, true, true, 8},
        {6, true, true, true, 12},     {2, false, false, true, 2},   {6, false, false, true, 3},
        {9, true, false, true, 3},     {1, false, false, false, 4},  {6, false, false, false, 6},
        {5.999f, false, true, false, 4}, {6, false, true, false, 6}, {4, true, false, false, 4},
        {0, false, true, true, 2},     {40, false, true, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::GoalPoints(c.distance, c.bonus, c.board, c.rim), c.points)
            << c.distance << " bonus " << c.bonus << " board " << c.board << " rim " << c.rim;
}

class Scoring : public MatchTest {
protected:
    void SetUp() override {
        // A long match: these tests run for minutes of game time.
        Enter(1, PlayMode::Offline, [](TestApp& t) { t.gd()->ScenesList[1].SceneTime = 1000; });
        // Both effects are replaced by bare objects that carry just a name, which is all that
        // Count and Find need to see them appear and go.
        gd().fireExplosion = {"FireExplosion", [](engine::Engine& en) { return en.CreateObject("FireExplosion"); }};
        gd().perfectEffect = {"PerfectEffect", [](engine::Engine& en) { return en.CreateObject("PerfectEffect"); }};
    }
    int Count(const char* name) { return static_cast<int>(e().FindAll(name).size()); }
    // The child must exist and hold a particle system: neither lookup is checked before it is
    // used.
    engine::ParticleSystem* Effect(const engine::ObjectRef& parent, const char* child) {
        return parent->transform().Find(child)->GetComponent<engine::ParticleSystem>();
    }
    // The saved profile as raw text, so a test can tell whether a save happened by searching or
    // comparing it.
    std::string Stored() { return app().store()->GetString("userDataLocal"); }
    // Reads the app's own wall clock, so the start times built from it are relative to the time
    // the app sees.
    engine::DateTime Now() { return app().get<engine::WallClock>()->UtcNow(); }
};

TEST_F(Scoring, APlayersGoalPlaysShowsAndAddsByWhatTheBallTouched) {
    struct Case {
        bool bonus, board, rim;
        float distance;
        int points;
        bool bonusAfter;
        // Expected sound counts. BoardReward plays for goals worth 4 points or more. The great
        // effects need a goal that missed the rim and was not a board goal under the bonus, so the
        // 8 and 12 point goals have none.
        int boardReward, great;
    } cases[] = {
        {false, false, false, 3, 4, false, 1, 1},  {false, false, false, 6, 6, false, 1, 1},
        {false, true, false, 3, 4, false, 1, 1},   {false, false, true, 5.9f, 2, false, 0, 0},
        {false, true, true, 7, 3, false, 0, 0},    {true, true, false, 3, 8, false, 1, 0},
        {true, true, true, 6, 12, false, 1, 0},    {true, false, true, 3, 2, true, 0, 0},
        {true, false, false, 6, 6, true, 1, 1},
    };
    const engine::Vec3 goal{0.1f, 2.7f, 0.2f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " bonus " + std::to_string(c.bonus) + " board " +
                     std::to_string(c.board) + " rim " + std::to_string(c.rim));
        // Six seconds outlast the longest effect, the 5 s fire explosion, so the object counts
        // below start from zero in each case.
        Run(6);  // the last goal's label and effects are gone
        // Stopped by hand so that isPlaying afterwards can be true only because of this case's
        // goal.
        Effect(gm().Board, "StarsEffect")->Stop();
        Effect(gm().Rim, "Shock")->Stop();
        ClearSounds();
        const int before = gd().PlayerScore;
        // The bonus and the distance are read from the manager, not passed in, so they are set
        // after the wait and right before the goal.
        gm().BoardColisionReward = c.bonus;
        gm().shotDistance = c.distance;
        gm().AddPlayerScore(goal, c.board, c.rim);
        EXPECT_EQ(gd().PlayerScore, before + c.points);
        // Only a goal off the board uses the bonus up; a bonus goal that missed the board, with or
        // without the rim, leaves it on.
        EXPECT_EQ(gm().BoardColisionReward, c.bonusAfter);
        EXPECT_EQ(gm().goalPosition, goal);
        EXPECT_EQ(SoundCount("FallInNet"), 1);
        EXPECT_EQ(SoundCount("Winner"), 1);
        EXPECT_EQ(SoundCount("BoardReward"), c.boardReward);
        EXPECT_EQ(SoundCount("FallNetClear"), c.great);
        // The fire sound and explosion depend on the bonus alone, even for a 2 point goal off the
        // rim.
        EXPECT_EQ(SoundCount("FallInNetFire"), c.bonus ? 1 : 0);
        EXPECT_EQ(Count("PerfectEffect"), c.great);
        EXPECT_EQ(Count("FireExplosion"), c.bonus ? 1 : 0);
        if (c.great) {
            EXPECT_EQ(e().Find("PerfectEffect")->transform().position(), goal);
        }
        EXPECT_TRUE(Effect(gm().Rim, "Shock")->isPlaying());
        EXPECT_EQ(Effect(gm().Board, "StarsEffect")->isPlaying(), c.bonus && c.board);
        EXPECT_EQ(gm().PlayerPoints->text, "+" + std::to_string(c.points));
        EXPECT_TRUE(gm().PlayerPoints->gameObject()->activeSelf());
    }
    // The effects go: the perfect one after 3 s, the fire explosion after 5 s.
    Run(6);
    // A bonus goal that touches nothing is the kind that creates both effects at once, so their
    // lifetimes can be compared from one start.
    gm().BoardColisionReward = true;
    gm().AddPlayerScore(goal, false, false);
    Run(3.1);
    EXPECT_EQ(Count("PerfectEffect"), 0);
    EXPECT_EQ(Count("FireExplosion"), 1);
    Run(2.0);
    EXPECT_EQ(Count("FireExplosion"), 0);
}

// The checks fall 0.4, 0.95, 1.05 and 1.25 s after the goal: still opaque, more than half faded,
// hidden with the score text updated, and finally back at its starting height and colour for the
// next goal.
TEST_F(Scoring, TheLabelRisesFadesAndTheScoreTextFollowsWhenItIsDone) {
    auto* rt = gm().PlayerPoints->GetComponent<engine::RectTransform>();
    const std::string shown = gm().PlayerScore->text;
    gm().shotDistance = 3;
    gm().AddPlayerScore({}, false, true);
    Run(0.4);
    EXPECT_EQ(gm().PlayerPoints->color.a, 1.0f) << "the fade waits 0.5 s";
    EXPECT_GT(rt->anchoredPosition.y, 200.0f);
    // The score itself has already been raised here; only its text waits for the label.
    EXPECT_EQ(gm().PlayerScore->text, shown);
    Run(0.55);
    EXPECT_LT(gm().PlayerPoints->color.a, 0.5f);
    Run(0.1);
    EXPECT_FALSE(gm().PlayerPoints->gameObject()->activeSelf());
    EXPECT_EQ(gm().PlayerScore->text, std::to_string(gd().PlayerScore));
    Run(0.2);
    EXPECT_EQ(rt->anchoredPosition.y, 200.0f);
    EXPECT_EQ(gm().PlayerPoints->color, (engine::Color{1, 1, 0, 1}));
}

TEST_F(Scoring, ABoardGoalThatEndsTheBonusHidesTheIndicatorOnceTheTutorialIsDone) {
    engine::GameObject* indicator = gm().Board->transform().Find("Indicator");
    // A visible size is set first, so the zero scale below must come from the goal.
    indicator->transform().localScale = engine::Vec3::one() * 0.05f;
    gm().BoardColisionReward = true;
    gm().AddPlayerScore({}, true, false);
    Run(0.3);
    EXPECT_EQ(indicator->transform().localScale, engine::Vec3{});
}

// The goal bag counts a goal whose period has started; a start that is empty or no date skips only
// that count: the profile is still saved, and the ball still shows its tail and bounces harder.
TEST_F(Scoring, TheGoalBagCountsOnlyAfterItsStartAndAnUnreadableStartSkipsOnlyTheCount) {
    // The start is kept as text. One second ago already counts and an hour ahead does not; text
    // that cannot be read as a date in the default form counts nothing.
    struct Case {
        std::string start;
        int counted;
    } cases[] = {
        {engine::FormatDefault(Now().AddSeconds(-60)), 1},
        {engine::FormatDefault(Now().AddSeconds(-1)), 1},
        {engine::FormatDefault(Now().AddSeconds(3600)), 0},
        {"", 0},
        {"not a date", 0},
        {"13/45/2020 99:00:00", 0},
        {"2020-01-01T00:00:00Z", 0},  // not the default form
    };
    // A new number for each case, so a save left by an earlier case cannot satisfy the search in
    // the store.
    int marker = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.start + "\"");
        gd().UserData.goalGiftTimeStart = c.start;
        gd().UserData.Cash = ++marker;  // only a save puts this in the store
        const int goals = gd().UserData.giftGoals;
        // A separate ball gets the triggers, after one frame in which it can start.
        engine::GameObject* b = e().Instantiate(gm().BallPrefab);
        Frames(1);
        BallOf(b)->OnTriggerEnter(TriggerOf("RimLevel"));
        BallOf(b)->OnTriggerEnter(TriggerOf("Basket"));
        EXPECT_TRUE(BallOf(b)->scored);
        EXPECT_EQ(gd().UserData.giftGoals, goals + c.counted);
        // Checked in the rows that count nothing too: a bad start must not stop the steps that
        // follow the count.
        EXPECT_NE(Stored().find("\"Cash\":" + std::to_string(marker)), std::string::npos) << "saved";
        EXPECT_TRUE(b->transform().Find("Tail")->activeSelf());
        EXPECT_FLOAT_EQ(b->GetComponent<engine::SphereCollider>()->material.bounciness, 0.75f);
        e().Destroy(b);
    }
}

// The setting turns off the tail and the board's stars, but not the harder bounce, which is part
// of the ball's physics.
TEST_F(Scoring, TheTailShowsOnlyWithSpecialEffectsOn) {
    gd().SpecialEfects = 0;
    engine::GameObject* b = e().Instantiate(gm().BallPrefab);
    Frames(1);
    BallOf(b)->OnTriggerEnter(TriggerOf("RimLevel"));
    BallOf(b)->OnTriggerEnter(TriggerOf("Basket"));
    EXPECT_FALSE(b->transform().Find("Tail")->activeSelf());
    EXPECT_FLOAT_EQ(b->GetComponent<engine::SphereCollider>()->material.bounciness, 0.75f);
    // A board goal under the bonus is the one that would play the stars, so their silence here is
    // due to the setting.
    gm().BoardColisionReward = true;
    Effect(gm().Board, "StarsEffect")->Stop();
    gm().AddPlayerScore({}, true, false);
    EXPECT_FALSE(Effect(gm().Board, "StarsEffect")->isPlaying());
}

// The points and the end of the bonus follow the player's rule; the rows with a bonus but no board
// keep it.
TEST_F(Scoring, ARivalGoalScoresByTheSameRuleWithFewerEffectsAndNoSave) {
    struct Case {
        bool bonus, board, rim;
        float distance;
        int points;
        bool bonusAfter;
    } cases[] = {
        {false, false, false, 3, 4, false}, {false, true, false, 6, 6, false}, {false, false, true, 3, 2, false},
        {true, true, true, 6, 12, false},   {true, true, false, 2, 8, false},  {true, false, true, 6, 3, true},
        {true, false, false, 5, 4, true},
    };
    engine::GameObject* indicator = gm().Board->transform().Find("Indicator");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Run(1.5);
        ClearSounds();
        // Restored for each case, since a board goal under the bonus shrinks it to zero.
        indicator->transform().localScale = engine::Vec3::one() * 0.05f;
        // Changed in memory only, so that any save during the goal would alter the stored text and
        // fail the comparison below.
        gd().UserData.Cash = 7777;
        const std::string stored = Stored();
        const int before = gd().RivalScore, player = gd().PlayerScore;
        gm().BoardColisionReward = c.bonus;
        gm().shotDistance = c.distance;
        gm().AddRivalScore(c.board, c.rim);
        EXPECT_EQ(gd().RivalScore, before + c.points);
        EXPECT_EQ(gd().PlayerScore, player);
        EXPECT_EQ(gm().BoardColisionReward, c.bonusAfter);
        EXPECT_EQ(SoundCount("FallInNet"), 1);
        for (const char* none : {"BoardReward", "Winner", "FallInNetFire", "FallNetClear"}) EXPECT_EQ(SoundCount(none), 0) << none;
        EXPECT_EQ(Count("PerfectEffect") + Count("FireExplosion"), 0);
        EXPECT_EQ(Stored(), stored) << "no save";
        EXPECT_EQ(gm().RivalPoints->text, "+" + std::to_string(c.points));
        Run(0.3);
        EXPECT_EQ(indicator->transform().localScale.x, c.bonus && c.board ? 0.0f : 0.05f);
        // Now 1.1 s after the goal: the rival's label is done and its score text has caught up.
        Run(0.8);
        EXPECT_EQ(gm().RivalScore->text, std::to_string(gd().RivalScore));
        EXPECT_FALSE(gm().RivalPoints->gameObject()->activeSelf());
    }
}

}  // namespace
}  // namespace match_test

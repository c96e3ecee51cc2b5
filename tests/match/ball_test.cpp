// The player's ball on the court: it scores once, only after the rim-level trigger, with what it
// touched; it goes after a floor or a rim contact, 10 s after a throw that never reached either, or
// when it falls below the court; the rim plays its hit animation on every contact.
#include "match_fixture.h"

#include "platform/anim/animator.h"

namespace match_test {
namespace {

class Balls : public MatchTest {
protected:
    void SetUp() override {
        Enter(1, PlayMode::Offline, [](TestApp& t) { t.gd()->ScenesList[1].SceneTime = 1000; });
    }
    // A ball of the player standing in the air away from everything: no gravity, no contact.
    engine::GameObject* Parked(bool thrown = false) {
        engine::GameObject* b = e().Instantiate(gm().BallPrefab);
        b->transform().SetPosition({0, 8, 12});
        body(b)->useGravity = thrown;
        body(b)->isKinematic = thrown;  // a thrown ball lodged somewhere: it never falls
        Frames(1);
        return b;
    }
};

TEST_F(Balls, ABallScoresOnceAndOnlyWhenItPassedTheRimLevelFirst) {
    struct Case {
        std::vector<const char*> triggers;
        int goals;
    } cases[] = {
        {{"Basket"}, 0},
        {{"Basket", "RimLevel"}, 0},
        {{"RimLevel"}, 0},
        {{"RimLevel", "Basket"}, 1},
        {{"Basket", "RimLevel", "Basket"}, 1},
        {{"RimLevel", "Basket", "Basket"}, 1},
        {{"RimLevel", "Basket", "RimLevel", "Basket"}, 1},
    };
    for (const Case& c : cases) {
        engine::GameObject* b = Parked();
        ClearSounds();
        const int before = gd().PlayerScore;
        for (const char* t : c.triggers) BallOf(b)->OnTriggerEnter(TriggerOf(t));
        EXPECT_EQ(SoundCount("Winner"), c.goals) << c.triggers.size();
        EXPECT_EQ(gd().PlayerScore > before, c.goals > 0);
        EXPECT_EQ(BallOf(b)->scored, c.goals > 0);
        e().Destroy(b);
    }
}

TEST_F(Balls, TheGoalIsScoredWithWhatTheBallTouchedAndTheCurrentDistance) {
    struct Case {
        std::vector<const char*> contacts;
        bool bonus;
        float distance;
        int points;
    } cases[] = {
        {{}, false, 3, 4},
        {{"Board"}, true, 7, 12},
        {{"Board", "Rim"}, true, 2, 8},
        {{"Rim", "Rim"}, false, 6, 3},
        {{"Board"}, false, 6, 6},
        {{"Floor"}, false, 2, 4},  // a bounce on the floor first is no rim shot
    };
    for (const Case& c : cases) {
        engine::GameObject* b = Parked();
        for (const char* tag : c.contacts) BallOf(b)->OnCollisionEnter(Contact(tag));
        gm().BoardColisionReward = c.bonus;
        gm().shotDistance = c.distance;
        const int before = gd().PlayerScore;
        BallOf(b)->OnTriggerEnter(TriggerOf("RimLevel"));
        BallOf(b)->OnTriggerEnter(TriggerOf("Basket"));
        EXPECT_EQ(gd().PlayerScore - before, c.points) << c.contacts.size() << " contacts";
        EXPECT_EQ(gm().goalPosition, Obj("Basket")->transform().position());
        e().Destroy(b);
    }
}

TEST_F(Balls, ABallDroppedThroughTheHoopScoresOnceThroughTheCourtsTriggers) {
    ClearSounds();
    const int before = gd().PlayerScore;
    engine::GameObject* b = DropThroughHoop();
    ASSERT_TRUE(RunUntil([&] { return BallOf(b) && BallOf(b)->scored; }, 2));
    EXPECT_TRUE(BallOf(b)->passedRimLevel);
    EXPECT_FALSE(BallOf(b)->hitRim);
    EXPECT_EQ(gd().PlayerScore - before, GameManager::GoalPoints(gm().shotDistance, false, false, false));
    Run(0.5);
    EXPECT_EQ(SoundCount("Winner"), 1);
    EXPECT_TRUE(b->transform().Find("Tail")->activeSelf());
}

TEST_F(Balls, AFloorOrRimContactRemovesTheBallLaterAndTheFirstScheduledRemovalWins) {
    struct Step {
        double at;
        const char* tag;
    };
    struct Case {
        std::vector<Step> contacts;
        float autoDestroy;
        double removedAt;
        int rimSounds;
    } cases[] = {
        {{{0, "Floor"}}, 2, 2, 0},
        {{{0, "Floor"}, {1.5, "Floor"}}, 2, 2, 0},
        {{{0, "Floor"}}, 0.5f, 0.5, 0},
        {{{0, "Rim"}}, 2, 7, 1},
        {{{0, "Rim"}, {1, "Rim"}, {2, "Rim"}}, 2, 7, 1},
        {{{0, "Rim"}, {1, "Floor"}}, 2, 3, 1},
        {{{0, "Floor"}, {1, "Rim"}}, 2, 2, 1},
        {{{0, "Board"}, {0.5, "Floor"}}, 2, 2.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contacts.size()) + " contacts, removed at " + std::to_string(c.removedAt));
        engine::ObjectRef b = Parked();
        BallOf(b.get())->AutoDestroyTimer = c.autoDestroy;
        ClearSounds();
        double now = 0;
        for (const Step& s : c.contacts) {
            Run(s.at - now);
            now = s.at;
            ASSERT_TRUE(b);
            BallOf(b.get())->OnCollisionEnter(Contact(s.tag));
        }
        Run(c.removedAt - now - 0.1);
        EXPECT_TRUE(b) << "too early";
        Run(0.2);
        EXPECT_FALSE(b) << "too late";
        EXPECT_EQ(SoundCount("RimColision"), c.rimSounds);
    }
}

// A thrown ball that never reaches the floor or the rim (lodged on the board, fallen off the court)
// would otherwise stay on the court for ever.
TEST_F(Balls, AThrownBallThatNeverTouchesFloorOrRimGoesTenSecondsAfterItsThrow) {
    engine::ObjectRef lodged = Parked(true);
    BallOf(lodged.get())->OnCollisionEnter(Contact("Board"));
    Run(9.85);
    EXPECT_TRUE(lodged);
    Run(0.25);
    EXPECT_FALSE(lodged);

    // A rim contact keeps its own 7 s.
    engine::ObjectRef rimmed = Parked(true);
    Run(5);
    BallOf(rimmed.get())->OnCollisionEnter(Contact("Rim"));
    Run(6.85);
    EXPECT_TRUE(rimmed);
    Run(0.25);
    EXPECT_FALSE(rimmed);

    // The waiting ball is no thrown ball: it waits as long as the player likes.
    engine::ObjectRef waiting = ball();
    Run(15);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(ball(), waiting.get());
}

TEST_F(Balls, ABallBelowTheCourtGoesAtOnce) {
    engine::GameObject* b = e().Instantiate(gm().BallPrefab);
    b->transform().SetPosition({60, -6, 60});  // off the court's floor, falling
    engine::ObjectRef ref = b;
    Frames(3);
    EXPECT_FALSE(ref);
    // Off the floor's edge a ball falls until it is below the court, then goes.
    engine::ObjectRef off = e().Instantiate(gm().BallPrefab);
    off->transform().SetPosition({60, 1, 60});
    EXPECT_TRUE(RunUntil([&] { return !off; }, 3));
}

TEST_F(Balls, TheRimPlaysItsHitAnimationFromTheStartOnEveryContact) {
    auto* rim = gm().Rim.get();
    auto* animator = rim->GetComponent<engine::Animator>();
    auto* ring = rim->GetComponent<RingHit>();
    const int plays = animator->playCount();
    ring->OnCollisionEnter(Contact("Ball"));
    EXPECT_TRUE(animator->IsInState("RingHit"));
    Run(0.1);
    ring->OnCollisionEnter(Contact("Ball"));
    EXPECT_EQ(animator->playCount(), plays + 2);
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
}

}  // namespace
}  // namespace match_test

// The spawn of the player's ball: the shooting position (drawn, or the tutorial's row), the power
// bar, the fire-ball chance, the net's sphere pairs, the shooting distance, the camera, and the
// waiting ball that other balls pass through.
#include <cmath>
#include <map>

#include "match_fixture.h"
#include "platform/cloth/cloth.h"

namespace match_test {
namespace {

using Spawn = MatchTest;

// Positions whose powers all differ, so the marker tells which row was drawn.
std::vector<GameManager::BallPosition> TestRows() {
    std::vector<GameManager::BallPosition> rows;
    // The x values run from -5 to 4 without a repeat, so a position matches one row at most,
    // though z comes round again (rows 0 and 7 both have -2). The powers go from 120 to 570 in
    // steps of 50.
    for (int i = 0; i < 10; ++i) rows.push_back({i - 5, -2 - i % 7, 120.0f + 50.0f * static_cast<float>(i)});
    return rows;
}

int RowAt(const std::vector<GameManager::BallPosition>& rows, engine::Vec3 p) {
    // Comparing floats exactly is fine here, as small whole numbers convert without rounding. A
    // ball at any height but 1 matches no row and gives -1.
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<float>(rows[i].xPos) == p.x && static_cast<float>(rows[i].zPos) == p.z && p.y == 1.0f)
            return static_cast<int>(i);
    return -1;
}

// Counts the contacts of its object with one other object.
struct ContactSpy : engine::Component {
    HOOPS_COMPONENT(ContactSpy)
    int* count = nullptr;
    // Both pointers must be set before the first frame runs: a contact with this object writes
    // through count. Contacts with anything else, such as the floor, are not counted.
    engine::GameObject* other = nullptr;
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.other.get() == other) ++*count;
    }
};

engine::Prefab FirePrefab() {
    // A bare object is enough, since the tests look only for a child of this name under the ball.
    return {"FireEffect", [](engine::Engine& e) { return e.CreateObject("FireEffect"); }};
}

TEST_F(Spawn, EveryRowCanComeAndTheBallStandsThereFacingTheBasketWithItsMarkerAndDistance) {
    const auto rows = TestRows();
    Enter(1, PlayMode::Offline, {}, [&](GameManager& g) { g.shootingPositions = rows; });
    engine::Vec3 basket = gm().Basket->transform().position();
    auto* camera = Obj("Main Camera")->GetComponent<CameraPosition>();
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) {
        // The bar is filled and the camera set moving before each spawn, so the checks below show
        // that ResetPlayer itself puts both back.
        PowerFill()->fillAmount = 0.7f;
        camera->StartMoving();
        gm().ResetPlayer();
        engine::GameObject* b = ball();
        const int row = RowAt(rows, b->transform().position());
        ASSERT_GE(row, 0) << "the ball stands on no row";
        ++seen[row];
        EXPECT_EQ(gm().PlayerPosition, b->transform().position());
        // The marker is the row's power as a share of 800: row 0 gives 120 / 800 = 0.15 and row 9
        // gives 570 / 800 = 0.7125.
        EXPECT_FLOAT_EQ(PowerMarker(), rows[static_cast<size_t>(row)].power / 800.0f);
        EXPECT_EQ(PowerFill()->fillAmount, 0.0f);
        const engine::Vec3 p = b->transform().position();
        // The distance is measured along the ground; the height of the basket does not count.
        EXPECT_NEAR(gm().shotDistance, std::hypot(basket.x - p.x, basket.z - p.z), 1e-4);
        // It faces the basket: its forward axis points there when seen from above.
        engine::Vec3 f = b->transform().forward();
        engine::Vec3 to{basket.x - p.x, 0, basket.z - p.z};
        // This cross product is near zero when the two directions lie on one line, which is also
        // true of a ball facing directly away. The dot product below rules that out. The tolerance
        // grows with the distance, so the allowed angle stays the same for near and far rows.
        EXPECT_NEAR(f.x * to.z - f.z * to.x, 0.0f, 1e-3f * to.length());
        EXPECT_GT(f.x * to.x + f.z * to.z, 0.0f);
        EXPECT_FALSE(body(b)->useGravity);
        EXPECT_EQ(body(b)->velocity(), engine::Vec3{});
        EXPECT_FALSE(gm().isBallThrown);
        EXPECT_EQ(camera->ball.get(), b);
        EXPECT_FALSE(camera->isMoving);
        e().Destroy(b);
    }
    // With ten rows drawn evenly, the chance that 300 spawns miss a given one is 0.9^300, about
    // 2e-14, so a missing row means it cannot be drawn.
    EXPECT_EQ(seen.size(), rows.size()) << "the last row too";
}

TEST_F(Spawn, TheTutorialPicksTheRowByItsStep) {
    struct Case {
        int step;
        // Step 0 takes row 3 and every other step row 9, even values outside the tutorial such as
        // -1 and 7.
        int row;
    } cases[] = {{0, 3}, {1, 9}, {2, 9}, {-1, 9}, {7, 9}};
    Launch(0);
    ASSERT_EQ(e().activeScene(), "StageB01");
    const auto& rows = gm().shootingPositions;
    engine::GameObject* handHolder = TutorialManager::instance->hand->transform().parent();
    EXPECT_EQ(gm().PlayerPosition, (engine::Vec3{static_cast<float>(rows[3].xPos), 1, static_cast<float>(rows[3].zPos)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TutorialManager::instance->tutorialStep = c.step;
        // Hidden first, so that the check below proves this spawn showed it again.
        handHolder->SetActive(false);
        gm().ResetPlayer();
        const auto& r = rows[static_cast<size_t>(c.row)];
        EXPECT_EQ(gm().PlayerPosition, (engine::Vec3{static_cast<float>(r.xPos), 1, static_cast<float>(r.zPos)}));
        EXPECT_FLOAT_EQ(PowerMarker(), r.power / 800.0f);
        EXPECT_TRUE(handHolder->activeSelf()) << "the hand shows for every waiting ball";
    }
}

TEST_F(Spawn, TheFireBallStartsByChanceAboutOnceInTenSpawnsButNeverOnTheTutorialCourt) {
    struct Case {
        int tutorial;
        // At one in ten, 400 spawns give 40 starts on average with a standard deviation of 6, so
        // 20 and 65 leave more than three deviations on either side.
        int minStarts, maxStarts;
    } cases[] = {{1, 20, 65}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        Launch(c.tutorial);
        if (c.tutorial == 1) Enter();
        gd().fireEffect = FirePrefab();
        engine::GameObject* indicator = gm().Board->transform().Find("Indicator");
        int starts = 0;
        for (int i = 0; i < 400; ++i) {
            // The flag stays set once the bonus starts. Without clearing it, every later spawn
            // would count as a start.
            gm().BoardColisionReward = false;
            ClearSounds();
            e().Destroy(ball());
            gm().ResetPlayer();
            const bool started = gm().BoardColisionReward;
            starts += started;
            EXPECT_EQ(SoundCount("X4score"), started ? 1 : 0);
            // The ball whose spawn starts the bonus already carries the fire, not just the next
            // one.
            EXPECT_EQ(ball()->transform().Find("FireEffect") != nullptr, started);
        }
        EXPECT_GE(starts, c.minStarts);
        EXPECT_LE(starts, c.maxStarts);
        if (c.tutorial == 0) {
            EXPECT_EQ(indicator->transform().localScale, engine::Vec3{});
        }
    }
}

TEST_F(Spawn, AStartedBonusAnimatesTheIndicatorOnceAndEveryLaterBallCarriesTheFire) {
    Enter();
    gd().fireEffect = FirePrefab();
    engine::GameObject* indicator = gm().Board->transform().Find("Indicator");
    // Spawn until the chance starts the bonus.
    int spawns = 0;
    // The limit only keeps a broken chance from looping forever; at one in ten, 500 misses in a
    // row practically never happen. If the bonus is already on, no ball is spawned here.
    while (!gm().BoardColisionReward && spawns < 500) {
        e().Destroy(ball());
        gm().ResetPlayer();
        ++spawns;
    }
    ASSERT_TRUE(gm().BoardColisionReward);
    Run(0.3);
    EXPECT_NEAR(indicator->transform().localScale.x, 0.05f, 1e-3f);
    EXPECT_EQ(indicator->transform().localScale.x, indicator->transform().localScale.z);
    Run(2.1);  // then it pulses between 0.05 and 0.075, six plays back and forth
    EXPECT_GT(indicator->transform().localScale.x, 0.05f);
    // An even number of plays back and forth ends where it began, so the scale is back at 0.05.
    Run(1.5);
    EXPECT_NEAR(indicator->transform().localScale.x, 0.05f, 1e-3f);
    ClearSounds();
    for (int i = 0; i < 20; ++i) {
        e().Destroy(ball());
        gm().ResetPlayer();
        EXPECT_NE(ball()->transform().Find("FireEffect"), nullptr);
        EXPECT_EQ(ball()->transform().Find("FireEffect")->transform().localPosition, engine::Vec3{});
    }
    EXPECT_EQ(SoundCount("X4score"), 0) << "the chance does nothing while the bonus is on";
}

TEST_F(Spawn, TheNetIsPushedByTheNewBallAndTheRivalsOnly) {
    struct Case {
        PlayMode mode;
    } cases[] = {{PlayMode::Offline}, {PlayMode::Career}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Enter(1, c.mode);
        auto* cloth = gm().Net->GetComponent<engine::Cloth>();
        engine::GameObject* first = ball();
        // The first ball is left in place, so the checks show that its pair is replaced and not
        // kept beside the new one.
        gm().ResetPlayer();
        const auto& spheres = cloth->sphereColliders();
        ASSERT_EQ(spheres.size(), 2u);
        EXPECT_EQ(spheres[0].object.get(), ball());
        EXPECT_NE(spheres[0].object.get(), first);
        EXPECT_FLOAT_EQ(spheres[0].radius, ball()->GetComponent<engine::SphereCollider>()->radius);
        if (c.mode == PlayMode::Offline) {
            engine::Vec3 centre;
            float radius = 0;
            // The list holds two pairs even without a rival; the second one then resolves to no
            // sphere.
            EXPECT_FALSE(spheres[1].Resolve(centre, radius)) << "an empty pair";
        } else {
            EXPECT_EQ(spheres[1].object.get(), gm().rivalBall.get());
        }
        const engine::Vec3 g = physics().gravity();
        // A third of gravity, turned upwards: with gravity at -9.81 along y this would be +3.27.
        EXPECT_EQ(cloth->externalAcceleration, g * (-1.0f / 3.0f));
    }
}

TEST_F(Spawn, TheWaitingBallIsNotKnockedOffItsSpotByABallInPlay) {
    Enter();
    engine::GameObject* waiting = ball();
    const engine::Vec3 spot = waiting->transform().position();
    // A ball in play falls straight onto the waiting one.
    engine::GameObject* falling = e().Instantiate(gm().BallPrefab);
    falling->transform().SetPosition(spot + engine::Vec3{0, 0.6f, 0});
    int contacts = 0;
    auto* spy = waiting->AddComponent<ContactSpy>();
    spy->count = &contacts;
    spy->other = falling;
    Run(1.0);
    ASSERT_EQ(ball(), waiting);
    EXPECT_EQ(contacts, 0);
    EXPECT_NEAR(engine::Distance(waiting->transform().position(), spot), 0.0f, 1e-4f);
    // A ball held up by the waiting one would stay above the spot, so ending half a unit below it
    // shows that it passed.
    EXPECT_LT(falling->transform().position().y, spot.y - 0.5f) << "it fell through";
}

}  // namespace
}  // namespace match_test

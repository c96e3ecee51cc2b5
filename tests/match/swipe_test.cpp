// The swipe shot, fed through the pointer input: the force and spin a release gives the waiting ball
// (read back from its velocity after one physics step), the minimum press time, the power threshold,
// the fivefold sideways rule, the frozen game, the power bar's fill, and presses that began before
// the ball was there.
#include <cmath>
#include <cstdio>

#include "match_fixture.h"

namespace match_test {
namespace {

using engine::Vec2;
using engine::Vec3;

class Swipes : public MatchTest {
protected:
    void SetUp() override { Enter(1); }

    // What the swipe rule gives for a press whose largest upward rise is `rise` pixels and whose last
    // sideways offset is `dx` pixels, on a screen of `w` x `h`: the force in the ball's own frame.
    Vec3 ExpectedForce(float dx, float rise, float w, float h) {
        float power = rise * 1.5f;
        float sideways = std::fabs(dx) > w / 480.0f * 100.0f ? dx * 5.0f : dx;
        Vec2 dir{sideways * 0.025f, power};
        dir = dir * (1.0f / dir.length());
        float d = gm().shotDistance;
        float forward = d * 4.0f + power / h * 50.0f;
        return {dir.x * 800.0f, dir.y * 800.0f, forward * d};
    }

    // Releases were fed; runs one physics step and returns the velocity the ball gained in its own
    // frame (gravity of that step taken out), as the force that gave it.
    Vec3 ForceFromOneStep(engine::GameObject* b, engine::Quat aimed) {
        auto* rb = body(b);
        physics().Step();
        Vec3 v = rb->velocity();
        // Undo this step's drag, then its gravity: what is left came from the force.
        v = v * (1.0f + rb->drag * 0.02f);
        v -= physics().gravity() * 0.02f;
        Vec3 local = aimed.inverse() * v;
        return local * (rb->mass / 0.02f);
    }

    static void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
        EXPECT_NEAR(a.x, b.x, tolerance) << "x";
        EXPECT_NEAR(a.y, b.y, tolerance) << "y";
        EXPECT_NEAR(a.z, b.z, tolerance) << "z";
    }
};

TEST_F(Swipes, AReleaseThrowsWithTheForceOfTheSwipeInTheBallsOwnFrame) {
    struct Case {
        float dx, rise;
    } cases[] = {{0, 200}, {0, 520}, {60, 300}, {-99, 260}, {101, 260}, {-240, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.rise));
        gm().ResetPlayer();
        engine::GameObject* b = ball();
        const engine::Quat aimed = b->transform().rotation();
        ClearSounds();
        Swipe({240, 100}, {240 + c.dx, 100 + c.rise}, 12);
        ASSERT_TRUE(gm().isBallThrown);
        EXPECT_TRUE(body(b)->useGravity);
        // The fire ball, when the spawn's chance started it, throws with its own sound.
        const bool fire = gm().BoardColisionReward;
        EXPECT_EQ(SoundCount("Shoot"), fire ? 0 : 1);
        EXPECT_EQ(SoundCount("Firer"), fire ? 1 : 0);
        EXPECT_TRUE(Obj("Main Camera")->GetComponent<CameraPosition>()->isMoving);
        char power[32];
        std::snprintf(power, sizeof power, "%f", c.rise * 1.5f);
        EXPECT_TRUE(LogLine(power)) << power;
        const Vec3 expected = ExpectedForce(c.dx, c.rise, 480, 800);
        ExpectNear(ForceFromOneStep(b, aimed), expected, 0.01f * expected.length());
        // The spin: about the ball's own sideways axis, never faster than 24 rad/s.
        Vec3 w = body(b)->angularVelocity();
        EXPECT_LE(w.length(), 24.0f + 1e-3f);
        EXPECT_GT(w.length(), 0.0f);
        Vec3 axis = aimed * Vec3{1, 0, 0};
        EXPECT_NEAR(std::fabs(w.x * axis.x + w.y * axis.y + w.z * axis.z), w.length(), 1e-3f * w.length());
    }
}

TEST_F(Swipes, ASidewaysOffsetPastTheWidthThresholdCountsFiveTimes) {
    // The threshold is 100 pixels on a 480-pixel-wide screen.
    float sideways[2] = {};
    const float offsets[2] = {99, 101};
    for (int i = 0; i < 2; ++i) {
        gm().ResetPlayer();
        engine::GameObject* b = ball();
        const engine::Quat aimed = b->transform().rotation();
        Swipe({200, 100}, {200 + offsets[i], 400}, 12);
        ASSERT_TRUE(gm().isBallThrown);
        sideways[i] = ForceFromOneStep(b, aimed).x;
    }
    EXPECT_GT(sideways[1] / sideways[0], 4.8f);
    EXPECT_LT(sideways[1] / sideways[0], 5.3f);
}

TEST_F(Swipes, ThePressMustLastATenthOfASecondAndRiseMoreThanFiftyPowerToThrow) {
    struct Case {
        Vec2 to;
        int heldFrames;  // of 1/60 s, the down frame included
        bool throws;
    } cases[] = {
        {{240, 600}, 5, false},  // 0.083 s: too short, whatever the swipe
        {{240, 600}, 7, true},   // 0.117 s
        {{240, 134}, 30, true},  // rise 34: power 51
        {{240, 133}, 30, false}, // rise 33: power 49.5
        {{240, 20}, 30, false},  // downward
        {{400, 120}, 30, false}, // mostly sideways: power 30
        {{240, 100}, 30, false}, // no move at all
        {{240, 180}, 120, true}, // a slow swipe still throws once its power passed 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.y) + " held " + std::to_string(c.heldFrames));
        gm().ResetPlayer();
        engine::GameObject* b = ball();
        Swipe({240, 100}, c.to, c.heldFrames);
        EXPECT_EQ(gm().isBallThrown, c.throws);
        EXPECT_EQ(body(b)->useGravity, c.throws);
        if (!c.throws) {
            // The ball keeps waiting and the next press starts from zero power: a tiny press fills
            // the bar by its own rise only.
            EXPECT_EQ(ball(), b);
            input().QueuePointerDown({100, 300});
            Frames(1);
            input().QueuePointerMove({100, 310});
            Frames(1);
            EXPECT_NEAR(PowerFill()->fillAmount, 15.0f / 800.0f, 1e-5f);
            input().QueuePointerUp({100, 310});
            Frames(1);
            EXPECT_FALSE(gm().isBallThrown);
        }
    }
}

TEST_F(Swipes, NothingIsThrownWhileTheGameIsFrozen) {
    e().time().timeScale = 0;
    engine::GameObject* b = ball();
    Swipe({240, 100}, {240, 750}, 60);
    EXPECT_FALSE(gm().isBallThrown);
    EXPECT_FALSE(body(b)->useGravity);
    EXPECT_GT(PowerFill()->fillAmount, 1.0f) << "the bar still follows the finger";
    e().time().timeScale = 1;
}

TEST_F(Swipes, ThePowerBarFillsByTwoThirdsOfTheScreenAndIsNotCapped) {
    struct Case {
        float rise;
        float fill;
    } cases[] = {{0, 0}, {800.0f / 3.0f, 0.5f}, {1600.0f / 3.0f, 1.0f}, {780, 1.4625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        input().QueuePointerDown({240, 10});
        Frames(1);
        input().QueuePointerMove({240, 10 + c.rise});
        Frames(1);
        EXPECT_NEAR(PowerFill()->fillAmount, c.fill, 1e-4f);
        // A finger that comes back down keeps the largest rise.
        input().QueuePointerMove({240, 10});
        Frames(1);
        EXPECT_NEAR(PowerFill()->fillAmount, c.fill, 1e-4f);
        input().QueuePointerUp({240, 10});
        Frames(1);
        if (gm().isBallThrown) RunUntil([&] { return !gm().isBallThrown; }, 5);
    }
}

// A press that went down while the previous ball was in flight and is released on the new one does
// not throw it, however long and high it was held.
TEST_F(Swipes, APressThatBeganBeforeTheBallSpawnedNeverThrowsIt) {
    Swipe({240, 100}, {240, 400}, 12);
    ASSERT_TRUE(gm().isBallThrown);
    engine::GameObject* first = ball();
    input().QueuePointerDown({240, 100});
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return ball() != first; }, gm().ResetPlayerTime + 1));
    engine::GameObject* second = ball();
    for (int i = 0; i < 20; ++i) {
        input().QueuePointerMove({240, 100 + 20.0f * static_cast<float>(i)});
        Frames(1);
    }
    input().QueuePointerUp({240, 500});
    Frames(1);
    EXPECT_FALSE(gm().isBallThrown);
    EXPECT_FALSE(body(second)->useGravity);
    // A press that goes down on the waiting ball throws it as usual.
    Swipe({240, 100}, {240, 400}, 12);
    EXPECT_TRUE(gm().isBallThrown);
    EXPECT_EQ(ball(), second);
}

// The camera stands behind the waiting ball, glides to its end point after the throw, jumps back
// behind the next ball, always looks just below the basket, and moves only on physics steps.
TEST_F(Swipes, TheCameraFollowsTheWaitingBallAndGlidesAfterTheThrow) {
    engine::GameObject* cam = Obj("Main Camera");
    auto* follow = cam->GetComponent<CameraPosition>();
    auto behind = [&](engine::GameObject* b) {
        Vec3 p = b->transform().position();
        float yaw = b->transform().rotation().eulerAngles().y;
        Vec3 back = engine::Quat::AngleAxis(yaw, Vec3::up()) * Vec3::forward() * follow->backDistance;
        return Vec3{p.x, follow->cameraHeight, p.z} - back;
    };
    auto looksBelowTheBasket = [&] {
        Vec3 target = follow->basket->transform().position() - Vec3{0, 0.5f, 0};
        Vec3 to = target - cam->transform().position();
        Vec3 f = cam->transform().forward();
        EXPECT_NEAR(engine::Distance(f, to * (1.0f / to.length())), 0.0f, 1e-3f);
    };
    Frames(3);
    EXPECT_NEAR(engine::Distance(cam->transform().position(), behind(ball())), 0.0f, 1e-4f);
    looksBelowTheBasket();
    // Behind means on the side away from the basket.
    Vec3 basket = follow->basket->transform().position();
    EXPECT_GT(engine::Distance(cam->transform().position(), basket), engine::Distance(ball()->transform().position(), basket));

    Swipe({240, 100}, {240, 400}, 12);
    ASSERT_TRUE(follow->isMoving);
    const Vec3 end = follow->CameraEndPoint->transform().position();
    float last = engine::Distance(cam->transform().position(), end);
    for (int i = 0; i < 5; ++i) {
        physics().Step();
        Frames(2);
        const float now = engine::Distance(cam->transform().position(), end);
        EXPECT_LT(now, last);
        last = now;
        looksBelowTheBasket();
    }
    e().time().timeScale = 0;
    const Vec3 frozen = cam->transform().position();
    Frames(10);
    EXPECT_EQ(cam->transform().position(), frozen);
    e().time().timeScale = 1;
    ASSERT_TRUE(RunUntil([&] { return !gm().isBallThrown; }, gm().ResetPlayerTime + 1));
    EXPECT_FALSE(follow->isMoving);
    Frames(3);
    EXPECT_NEAR(engine::Distance(cam->transform().position(), behind(ball())), 0.0f, 1e-4f);
}

TEST_F(Swipes, TheFingerTrailShowsWhileThePointerIsDownEvenWhileFrozen) {
    auto* trail = e().FindObjectOfType<SwipeTrail>();
    ASSERT_NE(trail, nullptr);
    engine::GameObject* knife = trail->knifeTrail.get();
    EXPECT_FALSE(knife->activeSelf());
    e().time().timeScale = 0;
    input().QueuePointerDown({100, 200});
    Frames(1);
    EXPECT_TRUE(trail->isTrailing);
    EXPECT_TRUE(knife->activeSelf());
    const Vec3 first = knife->transform().position();
    input().QueuePointerMove({300, 500});
    Frames(1);
    EXPECT_NE(knife->transform().position(), first);
    // 30 units in front of the camera.
    engine::GameObject* cam = trail->camShow.get();
    Vec3 d = knife->transform().position() - cam->transform().position();
    Vec3 f = cam->transform().forward();
    EXPECT_NEAR(d.x * f.x + d.y * f.y + d.z * f.z, 30.0f, 1e-2f);
    char line[96];
    const Vec3 p = knife->transform().position();
    std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    EXPECT_TRUE(LogLine(line)) << line;
    input().QueuePointerUp({300, 500});
    Frames(1);
    EXPECT_FALSE(trail->isTrailing);
    EXPECT_FALSE(knife->activeSelf());
    e().time().timeScale = 1;
}

// The same proportions of swipe throw the same on a screen twice as large; only the spin grows.
using SwipeScreens = MatchTest;

TEST_F(SwipeScreens, ASwipeOfTheSameProportionsThrowsTheSameOnAnyScreen) {
    struct Result {
        Vec3 velocity;
        float spin = 0;
    } results[2];
    const int sizes[2][2] = {{480, 800}, {960, 1600}};
    for (int i = 0; i < 2; ++i) {
        const int w = sizes[i][0], h = sizes[i][1];
        Launch();
        input().SetScreenSize(w, h);
        Enter(1, PlayMode::Offline, {}, [](GameManager& g) {
            g.shootingPositions.assign(10, GameManager::BallPosition{0, -5, 300});
        });
        const float sx = static_cast<float>(w) / 480.0f, sy = static_cast<float>(h) / 800.0f;
        engine::GameObject* b = ball();
        Swipe({200 * sx, 100 * sy}, {260 * sx, 420 * sy}, 12);
        ASSERT_TRUE(gm().isBallThrown);
        physics().Step();
        results[i] = {body(b)->velocity(), body(b)->angularVelocity().length()};
    }
    EXPECT_NEAR(engine::Distance(results[0].velocity, results[1].velocity), 0.0f, 1e-3f * results[0].velocity.length());
    EXPECT_GE(results[1].spin, results[0].spin);
}

}  // namespace
}  // namespace match_test

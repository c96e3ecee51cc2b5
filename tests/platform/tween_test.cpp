/*
 * Steps a real engine by hand, with no clock involved, and checks where tweens have put their
 * targets after a known number of frames. The fixture owns the engine, installs the tween service
 * in it and creates one object; a test builds tweens through the service, advances frames and
 * reads the transform or a captured variable. Between frames the tests also change time scale,
 * move or destroy targets, kill tweens and replace the service. Expected numbers rest on frame
 * counts, so durations and step sizes have to be changed together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

using namespace engine;

namespace {

// 60 of these make one second, so Frames(30) is half a second throughout.
constexpr double kFrame = 1.0 / 60.0;

struct TweenTest : ::testing::Test {
    TweenTest() {
        eng.log().SetQuiet(true);
        // The engine takes ownership of the service and returns a plain pointer. That pointer is
        // valid only until another Tweens is provided or the engine is destroyed.
        tweens = eng.Provide<Tweens>(std::make_unique<Tweens>(eng));
        obj = eng.CreateObject("Obj");
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) eng.Frame(dt);
    }
    // The z angle in [0, 360), whatever way the rotation was built.
    float ZAngle(GameObject* o) const {
        // fmod keeps the sign of its input: -90 stays -90 and is folded to 270 on the next line.
        float z = std::fmod(o->transform().localEulerAngles().z, 360.0f);
        return z < 0 ? z + 360.0f : z;
    }
    // Distance on the circle, for angles near the wrap. For 359.99 and 0 the plain difference is
    // 359.99, and the shorter way round gives 0.01.
    static float AngleGap(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    }

    Engine eng;
    Tweens* tweens = nullptr;
    GameObject* obj = nullptr;
};

// ---- eases ----

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// The InOut curves are sampled at 0.25 and 0.75 because each half has its own formula. The
// OutBounce points 0.2, 0.5 and 0.9 fall in its first three arcs; at 0.2, for instance, 7.5625 *
// 0.2 * 0.2 = 0.3025.
TEST(Ease, KnownValues) {
    // Published values of the standard curves (back overshoot 1.70158).
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},       // 1 - cos(pi/4)
        {Ease::OutSine, 0.5f, 0.7071068f},      // sin(pi/4)
        {Ease::InOutSine, 0.25f, 0.1464466f},   // (1 - cos(pi/4)) / 2
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, EndsAreExactAndClamped) {
    // Covers the enum values from 0 up to OutElastic. An ease declared after OutElastic is not
    // tested until this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << e;
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << e;
        EXPECT_EQ(Evaluate(ease, 7.0f), 1.0f) << e;
        // Every ordered comparison with NaN is false, so a clamp made of simple comparisons can
        // let it through. It must give 0 and never reach a transform.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f) << e;
    }
}

// ---- timing ----

TEST_F(TweenTest, MoveEndsExactlyOnItsLastFrame) {
    int completed = 0;
    // From these starts, start + (end - start) * 1 misses the end by a rounding step in float.
    obj->transform().SetPosition({3.3f, 1.1f, 0.7f});
    const Vec3 end{0.1f, -0.7f, 0.1f};
    tweens->Move(obj, end, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // One frame before the end, x is 3.3 - 3.2 * 59 / 60, about 0.153, and the callback must not
    // have run yet.
    Frames(59);
    EXPECT_NEAR(obj->transform().position().x, 3.3f - 3.2f * 59 / 60, 1e-5f);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(obj->transform().position(), end);  // exactly, not within rounding
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens->activeCount(), 0u);
    // More frames after the end show that a finished tween is gone and does not report completion
    // twice.
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, MoveIsInWorldSpaceAndMoveYLeavesOtherAxes) {
    GameObject* parent = eng.CreateObject("Parent");
    parent->transform().localPosition = {10, 0, 0};
    obj->transform().SetParent(parent, false);
    // The parent stands at x = 10, so reaching world x = 12 means a local x of 2. A move that
    // wrote local space would end at world 22.
    tweens->Move(obj, {12, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_NEAR(obj->transform().position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(obj->transform().localPosition.x, 2.0f, 1e-5f);

    obj->transform().SetPosition({3, 1, 4});
    tweens->MoveY(obj, 5.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // A tween that remembered the whole start position would put x and z back to 3 and 4. Only y
    // may be written, so 7 and 8 have to survive.
    obj->transform().SetPosition({7, obj->transform().position().y, 8});  // someone else moves x and z
    Frames(15);
    EXPECT_NEAR(obj->transform().position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(obj->transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(obj->transform().position().z, 8.0f, 1e-5f);
}

TEST_F(TweenTest, DelayReadsTheStartWhenTheTweenStarts) {
    auto t = tweens->LocalMove(obj, {20, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    EXPECT_FALSE(t.started());
    EXPECT_EQ(obj->transform().localPosition.x, 0.0f);  // untouched while waiting
    obj->transform().localPosition.x = 10;              // moved by someone else during the delay
    Frames(15);                                          // 0.5 s: starts here, from 10
    EXPECT_TRUE(t.started());
    Frames(30);                                          // half way through the move
    // From 10 to 20, half way is 15. Had the start been read when the tween was built, it would
    // have been 0 and the result 10.
    EXPECT_NEAR(obj->transform().localPosition.x, 15.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(obj->transform().localPosition.x, 20.0f);
}

TEST_F(TweenTest, EaseShapesTheMoveAndOvershoots) {
    tweens->LocalMove(obj, {1, 0, 0}, 1.0f).SetEase(Ease::OutBack);
    Frames(30);
    // At half time OutBack gives about 1.088, past the target of 1. The value must not be clamped
    // to the end on the way, yet it must land on exactly 1 in the last frame.
    EXPECT_NEAR(obj->transform().localPosition.x, Evaluate(Ease::OutBack, 0.5f), 1e-5f);
    EXPECT_GT(obj->transform().localPosition.x, 1.0f);
    Frames(30);
    EXPECT_EQ(obj->transform().localPosition.x, 1.0f);
}

// ---- loops ----

struct LoopCase {
    LoopType type;
    int loops;
    float at25, at125, at225;  // the value a quarter of the way into loops 1, 2 and 3
    float end;
};

TEST_F(TweenTest, LoopsPlayTheirCountAndCompleteAtTheEnd) {
    // With a move from 0 to 10, a quarter of a loop is 2.5. Yoyo plays loop 2 backwards, giving 10
    // - 2.5 = 7.5. Incremental starts each loop where the last one ended, giving 10 + 2.5 and 20 +
    // 2.5, and ends at 30.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 2.5f, 2.5f, 2.5f, 10.0f},
        {LoopType::Yoyo, 3, 2.5f, 7.5f, 2.5f, 10.0f},
        {LoopType::Incremental, 3, 2.5f, 12.5f, 22.5f, 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        GameObject* o = eng.CreateObject("Looper");
        int completed = 0;
        tweens->LocalMove(o, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completed;
        });
        auto x = [&] { return o->transform().localPosition.x; };
        // Steps of 0.25 s are exact in binary, so the total time has no rounding: 1, 4 and 4 steps
        // reach 0.25, 1.25 and 2.25 s, and three more reach the end at 3 s.
        Frames(1, 0.25);
        EXPECT_NEAR(x(), c.at25, 1e-4f);
        Frames(4, 0.25);
        EXPECT_NEAR(x(), c.at125, 1e-4f);
        Frames(4, 0.25);
        EXPECT_NEAR(x(), c.at225, 1e-4f);
        Frames(2, 0.25);
        EXPECT_EQ(completed, 0);  // 2.75 s: the last loop is still playing
        Frames(1, 0.25);
        EXPECT_EQ(completed, 1);
        EXPECT_NEAR(x(), c.end, 1e-4f);
        Frames(8, 0.25);
        EXPECT_EQ(completed, 1);
        EXPECT_NEAR(x(), c.end, 1e-4f);
        eng.Destroy(o);
    }
}

TEST_F(TweenTest, YoyoWithAnEvenCountEndsBackAtTheStart) {
    obj->transform().localPosition.x = 4;
    int completed = 0;
    tweens->LocalMove(obj, {10, 0, 0}, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    // The end of loop 1 is the far point, 10. Completion belongs to the whole tween, so the
    // callback stays silent until loop 2 has run back to 4.
    Frames(30);
    EXPECT_NEAR(obj->transform().localPosition.x, 10.0f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Frames(30);
    EXPECT_EQ(obj->transform().localPosition.x, 4.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    int completed = 0;
    auto t = tweens->Scale(obj, 2.0f, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    // 600 frames are 10 seconds, or 40 loops of 0.25 s.
    Frames(600);
    EXPECT_TRUE(t.active());
    // An endless tween has no final value to jump to, so even a completing kill just ends it
    // without calling OnComplete.
    t.Kill(true);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(completed, 0);
}

// ---- time scale ----

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    GameObject* menu = eng.CreateObject("PauseMenu");
    tweens->LocalMove(obj, {1, 0, 0}, 0.5f);
    tweens->LocalMove(menu, {1, 0, 0}, 0.5f).SetRealtime();
    // 0.1 s into a 0.5 s move, so both tweens are under way when the time scale drops to zero.
    Frames(6);
    const float frozenAt = obj->transform().localPosition.x;
    EXPECT_GT(frozenAt, 0.0f);
    eng.time().timeScale = 0;
    Frames(60);
    // Compared exactly: while game time stands still the value may not shift even by rounding.
    EXPECT_EQ(obj->transform().localPosition.x, frozenAt);
    EXPECT_EQ(menu->transform().localPosition.x, 1.0f);
    eng.time().timeScale = 1;
    // The frozen tween had 24 frames left, so 30 are enough, provided the paused second was not
    // counted.
    Frames(30);
    EXPECT_EQ(obj->transform().localPosition.x, 1.0f);
}

TEST_F(TweenTest, DelayOfAGameTimeTweenWaitsAtTimeScaleZero) {
    eng.time().timeScale = 0;
    auto t = tweens->LocalMove(obj, {1, 0, 0}, 0.1f).SetDelay(0.1f);
    // A full second of real time is ten times the delay, yet the tween must not start, because its
    // delay runs on game time.
    Frames(60);
    EXPECT_FALSE(t.started());
}

// ---- lifetime and kills ----

TEST_F(TweenTest, TargetDestroyedMidTweenDropsItSilently) {
    GameObject* other = eng.CreateObject("Other");
    int completed = 0;
    auto t1 = tweens->Move(obj, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    auto t2 = tweens->Scale(other, 3.0f, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completed; });
    Frames(10);
    eng.Destroy(obj);
    eng.DestroyImmediate(other);  // still waiting its delay
    // Both handles go inactive as soon as the destroy calls return, before another frame runs,
    // whether the tween was playing or still waiting out its delay.
    EXPECT_FALSE(t1.active());
    EXPECT_FALSE(t2.active());
    Frames(200);  // the memory is gone after the first of these; nothing may touch it
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens->activeCount(), 0u);
    t1.Kill(true);  // a dead handle does nothing
    t1.SetEase(Ease::Linear).SetLoops(3);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TargetDestroyedByAnEarlierTweenInTheSamePass) {
    GameObject* victim = eng.CreateObject("Victim");
    int victimWrites = 0;
    // Built before the victim's tween, so it is advanced first. Its 0.1 s ends on the sixth frame,
    // and its callback destroys the victim in the middle of that pass.
    tweens->LocalMove(obj, {1, 0, 0}, 0.1f).OnComplete([&] { eng.DestroyImmediate(victim); });
    tweens->To(
        victim->lifeToken(), [] { return 0.0f; }, [&](float) { ++victimWrites; }, 1.0f, 1.0f);
    Frames(5);
    const int before = victimWrites;
    // Checking the targets once at the start of the pass would allow one more write here. Each
    // tween's owner has to be checked just before its setter is called.
    Frames(1);  // obj's tween completes first in this pass and kills the victim
    Frames(30);
    EXPECT_EQ(victimWrites, before);
}

TEST_F(TweenTest, KillCompletesOrNot) {
    int completed = 0;
    auto t = tweens->LocalMove(obj, {3, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    Frames(10);
    t.Kill(true);
    EXPECT_EQ(obj->transform().localPosition.x, 3.0f);
    EXPECT_EQ(completed, 1);
    // The handle is already dead, so a second completing kill must not run the callback again.
    t.Kill(true);
    EXPECT_EQ(completed, 1);

    auto u = tweens->LocalMove(obj, {9, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    Frames(10);
    const float at = obj->transform().localPosition.x;
    // Without the argument, the value stays where it was and OnComplete is not called.
    u.Kill();
    Frames(60);
    EXPECT_EQ(obj->transform().localPosition.x, at);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillCompleteBeforeStartResolvesARelativeEnd) {
    obj->transform().localPosition = {1, 1, 1};
    auto t = tweens->LocalMove(obj, {2, 0, 0}, 1.0f).SetRelative().SetDelay(5.0f);
    // During the 5 s delay no start has been read yet, so a completing kill has to read it now:
    // (1,1,1) + (2,0,0) = (3,1,1). Taking the end as absolute would give (2,0,0).
    t.Kill(true);
    EXPECT_EQ(obj->transform().localPosition, (Vec3{3, 1, 1}));
}

TEST_F(TweenTest, KillByTargetAndById) {
    GameObject* other = eng.CreateObject("Other");
    auto a = tweens->LocalMove(obj, {1, 0, 0}, 1.0f);
    auto b = tweens->Scale(obj, 2.0f, 1.0f);
    auto c = tweens->LocalMove(other, {1, 0, 0}, 1.0f).SetId("pulse");
    auto d = tweens->Scale(other, 2.0f, 1.0f);
    EXPECT_TRUE(tweens->IsTweening(obj));
    // Removes both of the object's tweens, whichever property they drive.
    tweens->Kill(obj);
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_FALSE(tweens->IsTweening(obj));
    // c and d share a target, but only c has this id, so d must keep running.
    tweens->KillId("pulse");
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(d.active());
    tweens->KillId("");  // tweens without an id are not "the empty id"
    EXPECT_TRUE(d.active());
}

TEST_F(TweenTest, ATweenBuiltInOnCompleteStartsOnTheNextFrameFromWhereTheFirstEnded) {
    Tween second;
    tweens->LocalMove(obj, {1, 0, 0}, 0.5f).OnComplete([&] {
        // Built while the service is still in its pass over the tweens, so adding to its list
        // there must not disturb that pass. The handle lives outside the callback so the test can
        // inspect it.
        second = tweens->LocalMove(obj, {2, 0, 1}, 0.5f).SetRelative().SetEase(Ease::Linear);
    });
    Frames(30);
    ASSERT_TRUE(second.active());
    EXPECT_FALSE(second.started());
    EXPECT_EQ(obj->transform().localPosition.x, 1.0f);
    // Exactly the second tween's duration. It has to count its first frame in full and take
    // (1,0,0) as its start, which gives (3,0,1).
    Frames(30);
    EXPECT_EQ(obj->transform().localPosition, (Vec3{3, 0, 1}));
}

TEST_F(TweenTest, AReplacedServiceStopsAdvancing) {
    tweens->LocalMove(obj, {1, 0, 0}, 1.0f);
    Frames(1);
    // From here on the tweens pointer dangles, so the test reads only the transform. The frames
    // that follow must not call into the freed service.
    eng.Provide<Tweens>(std::make_unique<Tweens>(eng));  // the first one is freed here
    const float at = obj->transform().localPosition.x;
    Frames(60);
    EXPECT_EQ(obj->transform().localPosition.x, at);
}

// ---- rotation ----

TEST_F(TweenTest, SpinnerTurnsAFullTurnEveryLoop) {
    // 360 degrees in 0.75 s is 480 degrees per second, or 90 per step of 0.1875 s. Turning
    // clockwise, the first step lands on -90, which ZAngle reads as 270.
    tweens->LocalRotate(obj, {0, 0, -360}, 0.75f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    // Steps of 0.1875 s are exact in binary: a quarter turn each, clockwise (negative about z).
    const float expected[] = {270, 180, 90, 0, 270, 180, 90, 0};
    for (float angle : expected) {
        Frames(1, 0.1875);
        // Compared by gap because a finished turn may read as 0 or as just under 360.
        EXPECT_LT(AngleGap(ZAngle(obj), angle), 0.01f) << "at " << eng.time().time;
    }
}

TEST_F(TweenTest, SpinnerIsHalfWayRoundAtHalfItsLoopAndKeepsPace) {
    tweens->LocalRotate(obj, {0, 0, -360}, 0.75f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    Frames(1, 0.375);
    EXPECT_NEAR(ZAngle(obj), 180.0f, 0.01f);
    // A hundred loops later, at 1/60 s frames: still half way round, no drift from the loop seams.
    Frames(4500);
    EXPECT_LT(AngleGap(ZAngle(obj), 180.0f), 0.05f);
}

TEST_F(TweenTest, SpinnerTurnsFromWhereTheObjectStands) {
    obj->transform().SetLocalEulerAngles({0, 0, 30});
    tweens->LocalRotate(obj, {0, 0, -360}, 0.75f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    Frames(1, 0.375);
    // The turn is added to the start angle: 30 - 180 = -150, which reads as 210. The full turn
    // then comes back to 30, not to 0.
    EXPECT_LT(AngleGap(ZAngle(obj), 210.0f), 0.01f);
    Frames(1, 0.375);
    EXPECT_LT(AngleGap(ZAngle(obj), 30.0f), 0.01f);
}

TEST_F(TweenTest, FastRotationTakesTheShortWay) {
    obj->transform().SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 is only 20 degrees forwards. Half way along is 360, read as 0; plain
    // interpolation of the numbers would pass through 180.
    tweens->LocalRotate(obj, {0, 0, 10}, 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_LT(AngleGap(ZAngle(obj), 0.0f), 0.05f);  // through 0, not back round through 180
    Frames(30);
    EXPECT_LT(AngleGap(ZAngle(obj), 10.0f), 0.01f);
}

TEST_F(TweenTest, LocalAxisAddTurnsAboutTheObjectsOwnAxes) {
    obj->transform().SetLocalEulerAngles({90, 0, 0});  // local z now points along world -y
    tweens->LocalRotate(obj, {0, 0, 90}, 0.5f, RotateMode::LocalAxisAdd);
    Frames(30);
    Quat expected = Quat::Euler({90, 0, 0}) * Quat::Euler({0, 0, 90});
    Vec3 probe{1, 0, 0};
    // Compares a rotated vector and not the quaternions, because q and -q are the same rotation.
    // With the turn about the object's own z the probe ends at (0,0,1); about the parent's z it
    // would end at (0,1,0).
    EXPECT_LT(Distance(obj->transform().localRotation * probe, expected * probe), 1e-4f);
}

// ---- the generic builder ----

TEST_F(TweenTest, ToDrivesAnyPropertyAndDiesWithItsOwner) {
    Color tint = Color::white();
    // The token ties the tween to the object's lifetime even though the value it drives is a local
    // variable the object knows nothing about.
    auto fade = tweens->To(
        obj->lifeToken(), [&] { return tint; }, [&](Color c) { tint = c; }, Color::clear(), 0.5f);
    fade.SetEase(Ease::Linear);
    Vec2 anchored{10, 10};
    tweens->To(
        obj->lifeToken(), [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{0, -5}, 1.0f)
        .SetRelative();
    Frames(15);
    // A quarter second into a half-second linear fade, alpha is half way from 1 to 0.
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(tint, Color::clear());
    Frames(30);
    // The end is relative to the value the getter returned at the start: (10,10) + (0,-5).
    EXPECT_EQ(anchored, (Vec2{10, 5}));

    float alpha = 1;
    tweens->To(
        obj->lifeToken(), [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f);
    Frames(10);
    const float at = alpha;
    // Only the owner dies; alpha itself still exists. The tween has to stop because of the token,
    // leaving alpha at its last value.
    eng.Destroy(obj);
    Frames(60);
    EXPECT_EQ(alpha, at);
}

TEST_F(TweenTest, BuildersRefuseAMissingTarget) {
    // A refused build still returns a handle. It is inactive but can be chained, as with SetLoops
    // below, so callers need no null check of their own.
    EXPECT_FALSE(tweens->Move(nullptr, {1, 1, 1}, 1.0f).active());
    EXPECT_FALSE(tweens->To(nullptr, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).active());
    // Destroy frees the object only during a later frame, so the pointer is still readable on the
    // next line. The builder has to refuse it because it is marked as destroyed, not because it is
    // null.
    eng.Destroy(obj);
    EXPECT_FALSE(tweens->Scale(obj, 2.0f, 1.0f).SetLoops(3).active());
    Frames(2);
    EXPECT_EQ(tweens->activeCount(), 0u);
}

}  // namespace

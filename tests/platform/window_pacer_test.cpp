// The real-time step of a window's frame and the waits that hold a frame-rate cap, on a simulated
// clock: what the pacer asks for is what a frame loop would sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/window/frame_pacer.h"

using namespace engine;

namespace {

TEST(WindowFrameDelta, IsClampedToATenthOfASecond) {
    struct Case {
        double in, out;
    } cases[] = {{0.016, 0.016}, {0.1, 0.1}, {0.5, 0.1}, {30.0, 0.1}, {0, 0}, {-0.02, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ClampFrameDelta(c.in), c.out) << c.in;
}

TEST(WindowPacer, UncappedNeverWaits) {
    FramePacer pacer;
    for (double t : {0.0, 0.001, 0.002}) EXPECT_EQ(pacer.WaitAfterFrame(t, -1), 0);
    EXPECT_EQ(pacer.WaitAfterFrame(0.003, 0), 0);
}

TEST(WindowPacer, WaitsTheRestOfTheFrame) {
    FramePacer pacer;
    EXPECT_EQ(pacer.WaitAfterFrame(10.0, 50), 0);  // the first frame has nothing to measure against
    // The next frame started at 10.0 and took 5 ms: 15 ms of the 20 ms are left.
    EXPECT_NEAR(pacer.WaitAfterFrame(10.005, 50), 0.015, 1e-9);
    // It slept exactly; the one after took 19 ms.
    EXPECT_NEAR(pacer.WaitAfterFrame(10.039, 50), 0.001, 1e-9);
}

TEST(WindowPacer, AnOversleepIsTakenFromTheNextWait) {
    FramePacer pacer;
    pacer.WaitAfterFrame(0, 50);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.005, 50), 0.015, 1e-9);  // asked to wake at 0.020
    // Woke at 0.023 instead, worked 5 ms: the frame is due at 0.040, not at 0.043.
    EXPECT_NEAR(pacer.WaitAfterFrame(0.028, 50), 0.012, 1e-9);
}

TEST(WindowPacer, ALateFrameRestartsTheScheduleWithoutABurst) {
    FramePacer pacer;
    pacer.WaitAfterFrame(0, 50);
    EXPECT_EQ(pacer.WaitAfterFrame(0.100, 50), 0);  // a stall of 100 ms: late, no wait
    // The next frame is measured from the end of the late one, a whole period, not rushed.
    EXPECT_NEAR(pacer.WaitAfterFrame(0.105, 50), 0.015, 1e-9);
}

TEST(WindowPacer, HoldsTheRateOverManyFramesWithJitteryWork) {
    FramePacer pacer;
    double now = 0;
    pacer.WaitAfterFrame(now, 60);
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        now += 0.002 + 0.008 * std::fabs(std::sin(i * 0.7));  // 2 to 10 ms of work
        const double wait = pacer.WaitAfterFrame(now, 60);
        EXPECT_GE(wait, 0);
        now += wait + (i % 3 == 0 ? 0.0015 : 0.0);  // some sleeps overrun by 1.5 ms
    }
    EXPECT_NEAR(now, frames / 60.0, 0.002);
}

TEST(WindowPacer, ChangingTheCapTakesEffectOnTheNextFrame) {
    FramePacer pacer;
    pacer.WaitAfterFrame(0, 60);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.001, 30), 1.0 / 30 - 0.001, 1e-9);
    EXPECT_EQ(pacer.WaitAfterFrame(0.05, -1), 0);
    EXPECT_EQ(pacer.WaitAfterFrame(0.06, 30), 0);  // capped again: measured from here on
    EXPECT_NEAR(pacer.WaitAfterFrame(0.07, 30), 1.0 / 30 - 0.01, 1e-9);
}

}  // namespace

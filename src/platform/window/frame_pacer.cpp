#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

double ClampFrameDelta(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;  // a clock that went back gives no step
    return std::min(seconds, kMaxFrameDelta);
}

double FramePacer::WaitAfterFrame(double now, int targetFps) {
    if (targetFps <= 0) {
        frameStart_.reset();
        return 0;
    }
    if (!frameStart_) {
        // The first capped frame: nothing to measure it against. Its successor starts now.
        frameStart_ = now;
        return 0;
    }
    const double period = 1.0 / targetFps;
    const double next = *frameStart_ + period;
    if (next > now) {
        frameStart_ = next;
        return next - now;
    }
    frameStart_ = now;
    return 0;
}

void SleepPrecisely(double seconds) {
    if (!(seconds > 0)) return;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Sleep until about 2 ms before the end, then spin: the scheduler's wake-up is that coarse.
    constexpr auto kSpin = std::chrono::milliseconds(2);
    if (seconds > 0.002) std::this_thread::sleep_until(until - kSpin);
    while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace engine

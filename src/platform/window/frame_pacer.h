// Real time in a window: the frame step the game is given, and the wait that holds a frame-rate cap.
#pragma once

#include <optional>

namespace engine {

// The longest step one frame may take, in seconds. A stall (a window being dragged, a debugger, the
// first frame's shader compiles) then becomes one step of this length instead of a jump that would
// make the ball pass through the rim or the timers skip.
inline constexpr double kMaxFrameDelta = 0.1;

// The real time since the last frame, clamped to [0, kMaxFrameDelta].
double ClampFrameDelta(double seconds);

// Holds frames to at most a target rate by waiting between them. Frames are held to a schedule, not
// to the length of the frame just run, so a wait that oversleeps is taken from the next one and the
// rate stays true on average. A frame that ran late starts the schedule again from when it ended: the
// frames that follow run at the rate, never in a burst to catch up.
class FramePacer {
public:
    // Called when a frame is done (drawn and shown), `now` on a steady clock in seconds. The seconds to
    // wait before the next frame starts: 0 when uncapped (targetFps <= 0) or already late.
    double WaitAfterFrame(double now, int targetFps);

private:
    std::optional<double> frameStart_;  // when the frame being finished began, on the schedule
};

// Sleeps for `seconds`: most of it asleep, the last moment spinning on the clock, since a sleep may
// overrun by a millisecond or more.
void SleepPrecisely(double seconds);

}  // namespace engine

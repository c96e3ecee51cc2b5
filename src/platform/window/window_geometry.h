// Where a window's input lands on the game's screen. SDL reports mouse positions in window points
// (origin top left, y down) and touches as fractions of the window; the game's screen is the window's
// drawable in pixels (origin bottom left, y up). On a high-DPI display one point covers several pixels,
// so both sizes are kept and every position is scaled from one to the other.
#pragma once

#include "platform/core/math.h"

namespace engine {

struct WindowGeometry {
    int windowWidth = 480;  // points
    int windowHeight = 800;
    int drawableWidth = 480;  // pixels: the game's screen size
    int drawableHeight = 800;

    // Pixels per point on each axis; 1 while the window reports no size (minimised on some systems).
    float scaleX() const;
    float scaleY() const;

    // A mouse position in points to screen pixels: the centre of the pixels the point covers, so a
    // click anywhere inside the window lands inside the screen.
    Vec2 WindowToScreen(float x, float y) const;
    // A touch given as fractions of the window (0..1 from the top left) to screen pixels. A finger
    // dragged past the edge gives fractions outside 0..1; they map past the screen's edge likewise.
    Vec2 TouchToScreen(float nx, float ny) const;
};

}  // namespace engine

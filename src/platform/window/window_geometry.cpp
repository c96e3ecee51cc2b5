/*
 * Scales window points and touch fractions to drawable pixels, flipping y on the way.
 */
#include "platform/window/window_geometry.h"

namespace engine {

float WindowGeometry::scaleX() const {
    // Also avoids dividing by zero.
    return windowWidth > 0 && drawableWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth)
                                                : 1.0f;
}

float WindowGeometry::scaleY() const {
    return windowHeight > 0 && drawableHeight > 0
               ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight)
               : 1.0f;
}

// With 800 points over 1600 pixels, y = 799 gives 1600 - 799.5 * 2 = 1, just inside the bottom
// edge.
Vec2 WindowGeometry::WindowToScreen(float x, float y) const {
    return {(x + 0.5f) * scaleX(), static_cast<float>(drawableHeight) - (y + 0.5f) * scaleY()};
}

Vec2 WindowGeometry::TouchToScreen(float nx, float ny) const {
    return {nx * static_cast<float>(drawableWidth), (1.0f - ny) * static_cast<float>(drawableHeight)};
}

}  // namespace engine

/*
 * Turns a screen size into a canvas's scale factor, checking each input before the logarithms.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return Positive(scaleFactor) ? scaleFactor : 1.0f;
    if (!Positive(screen.x) || !Positive(screen.y) || !Positive(referenceResolution.x) ||
        !Positive(referenceResolution.y))
        return 1.0f;
    // std::clamp would pass NaN through, so a non-finite match becomes an even blend first.
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // 960x800 against 480x800 at match 0.5: logs 1 and 0, factor about 1.41.
    return std::exp2(Lerp(logW, logH, match));
}

}  // namespace engine

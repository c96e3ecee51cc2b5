// Scales a canvas's layout to the screen.
//
// ScaleWithScreenSize blends the width ratio and the height ratio in log space, as phone UI toolkits do:
//   factor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// With the default 480x800 reference and a match of 0.5: 720x1280 gives 1.5 (the layout stays 480x800
// units), and a landscape 800x480 gives exactly 1 (the ratios 5/3 and 3/5 cancel out), so the layout is
// 800x480 units. A linear average would give 1.13 there and cut the layout's height to 425 units;
// the log blend treats "twice as wide" and "half as tall" as equal and opposite.
// ConstantPixelSize uses scaleFactor as it is.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
    HOOPS_COMPONENT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{480, 800};
    float matchWidthOrHeight = 0.5f;  // 0 matches the width, 1 the height
    float scaleFactor = 1.0f;         // ConstantPixelSize only

    // The factor for a screen of this size. A degenerate reference, screen or factor (zero, negative,
    // not a number) gives 1 rather than an empty or infinite layout.
    float ScaleFactorFor(Vec2 screen) const;
};

}  // namespace engine

// A picture on the UI: a sprite (or a plain rectangle without one) tinted by a colour, optionally
// filled only in part (progress bars, timers). Headless there is nothing to draw; the fields are what a
// renderer reads and what the pointer raycast tests.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Component {
    HOOPS_COMPONENT(Image)
public:
    Color color = Color::white();
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    // Filled images only. fillOrigin is the edge or corner the fill starts from, by the method's own
    // numbering: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial 0 bottom, 1 right/left,
    // 2 top, 3 left (clockwise from the bottom).
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // The part shown, 0 to 1. A plain field so a tween can drive it; readers use fill().
    float fillAmount = 1.0f;
    // Takes the pointer: the raycast stops at the top-most image under it that has this set.
    bool raycastTarget = true;
    // Draw the sprite at its own aspect inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    // fillAmount kept to 0..1 (not a number reads 0), as drawn and as the driver prints it.
    float fill() const;
    // Sizes the RectTransform to the sprite's pixels (no sprite: nothing changes).
    void SetNativeSize();
};

}  // namespace engine

// Clips a subtree to this object's rectangle (scroll areas, framed portraits, reveal effects).
//
// In a renderer a Mask clips to its graphic's shape and showMaskGraphic says whether the graphic is
// drawn too. For the pointer only the rectangle counts: a point outside it reaches none of the
// descendants. The mask's own object is hit, or not, by its own graphic as usual. RectMask2D
// (rect_mask_2d.h) is the rectangle-only kind, with no graphic.
#pragma once

#include "platform/core/component.h"

namespace engine {

class Mask : public Component {
    HOOPS_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
};

}  // namespace engine

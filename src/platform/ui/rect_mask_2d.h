// Clips a subtree to this object's rectangle, with no graphic needed. For the pointer it acts as a
// Mask does (mask.h): a point outside the rectangle reaches none of the descendants.
#pragma once

#include "platform/core/component.h"

namespace engine {

class RectMask2D : public Component {
    HOOPS_COMPONENT(RectMask2D)
};

}  // namespace engine

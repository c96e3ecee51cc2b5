// How a UI object's units map to the screen: screen = origin + local * scale (per axis, no rotation).
// Shared by the rectangle math and the event system; not part of the game-facing interface.
#pragma once

#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace engine {

class GameObject;

struct UiSpace {
    Vec2 origin;              // screen pixel of the local origin (the pivot)
    Vec2 scale{1, 1};         // screen pixels per local unit
    Rect local;               // the object's rectangle in its own units
    Rect Screen() const;      // `local` on the screen, min corner first
};

// The space of an object: its RectTransform laid out in its parent's space, a root canvas filling the
// screen, or (for an object with neither) the nearest such space above it.
UiSpace UiSpaceOf(const GameObject* obj);

}  // namespace engine

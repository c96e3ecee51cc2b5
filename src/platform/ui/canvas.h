// The root of a UI tree: a screen-space overlay that fills the screen. Its scale factor comes from a
// CanvasScaler on the same object (the reference layout scaled to the screen), or is 1 (one unit per
// pixel) without one.
//
// A Canvas under another Canvas is a nested canvas: it is laid out and hit like any other rectangle of
// the outer canvas, and its sortingOrder is not used. Only root canvases (no Canvas above them) fill
// the screen and take part in the canvas order of the pointer raycast.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Engine;
class GameObject;

class Canvas : public Component {
    HOOPS_COMPONENT(Canvas)
public:
    // Higher is on top: the pointer reaches a higher canvas first.
    int sortingOrder = 0;

    bool isRootCanvas() const;
    // Screen pixels per layout unit.
    float ScaleFactor() const;
    // The layout size in units: the screen size over the scale factor.
    Vec2 LayoutSize() const;

    // The screen size in pixels, from the Input service; the headless default when there is none.
    static Vec2 ScreenSize(const Engine& engine);
};

// The root canvas above obj (obj's own canvas included), or null when obj is under no canvas.
Canvas* FindRootCanvas(const GameObject* obj);

}  // namespace engine

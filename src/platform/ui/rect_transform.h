// The rectangle of a UI object: where it sits in its parent's rectangle and how big it is, the way a
// phone UI toolkit lays out (anchors, pivot, anchored position, size delta).
//
// Layout, for a child of a parent whose rectangle is P (in the parent's own units):
//   anchor box   = P.min + anchorMin * P.size  ..  P.min + anchorMax * P.size
//   size         = (anchorMax - anchorMin) * P.size + sizeDelta
//   pivot point  = lerp(anchor box, pivot) + anchoredPosition   (parent's units)
//   rect()       = (-pivot * size, size)                        (own units, origin at the pivot)
// The child's units are the parent's times the object's Transform localScale (x and y). A root canvas
// fills the screen; its units are screen pixels divided by its scale factor (see canvas.h), which is
// how a 480x800 layout fills a 720x1280 phone. Screen pixels have their origin at the bottom left, y up.
//
// Rotation and the Transform's localPosition play no part in UI layout: a UI object is placed by its
// anchoredPosition only (the fields a tween drives). An object without a RectTransform between a UI
// object and its canvas is see-through: the child is laid out in the nearest rectangle above it. A
// RectTransform under no canvas is laid out against the screen at one unit per pixel.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace engine {

class Engine;
class GameObject;

// The layer UI objects are created on, so a renderer or a camera can tell them from the court.
constexpr int kUiLayer = 5;

// Screen and layout rectangles: min corner, width, height. Contains() takes the min edges and not the
// max edges, so two rectangles side by side never both take one point.
constexpr bool RectContains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
constexpr Vec2 RectCenter(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

class RectTransform : public Component {
    HOOPS_COMPONENT(RectTransform)
public:
    // The defaults of a fresh UI object: a 100x100 box centred in its parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The local rectangle: origin at the pivot, in this object's own units.
    Rect rect() const;
    // The rectangle on the screen, in pixels, through the parent chain up to the canvas.
    Rect ScreenRect() const;

    // The edges as a designer of a stretched panel writes them: offsetMin is the lower-left corner's
    // distance from the lower-left anchor, offsetMax the upper-right corner's from the upper-right one.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Anchors at the parent's corners and no offsets: fills the parent.
    void StretchToParent();
};

// A GameObject on the UI layer carrying a RectTransform.
GameObject* CreateUiObject(Engine& engine, std::string name, GameObject* parent);

}  // namespace engine

// The UI event system: turns the pointer into button clicks.
//
// Raycast: the root canvases are tried from the highest sortingOrder down (equal orders: the later
// canvas in hierarchy order first, as it is drawn last). Within a canvas the objects are taken in
// hierarchy order (depth first, a parent before its children, earlier siblings before later ones) and
// the last one that takes the point is on top, since it is drawn last. An object takes the point when
// it is active, has a RectTransform whose screen rectangle holds the point, and carries an enabled
// Image with raycastTarget or an enabled Text with raycastTarget. A Mask or RectMask2D whose rectangle
// does not hold the point hides its whole subtree below it from the pointer. Disabled canvases and
// inactive objects take nothing. The first canvas with a hit answers: a higher canvas covers lower ones
// only where it has something that takes the pointer.
//
// Clicks: on the frame of a primary pointer press the event system notes the button under the pointer
// (the nearest enabled Button on the hit object or above it; the hit object's own one first). On the
// frame of the release it clicks that button when the pointer is still over the same button and the
// button is still alive, active, enabled and interactable. A press and a release always land on
// different frames (input.h), so a click takes at least two frames.
//
// Order: it runs in a FramePhase::BeforeUpdate hook (after the fixed steps, before the updates) and
// asks Input to poll first (Input::Poll does its work once per frame), so clicks always see this
// frame's input. Click handlers run where a component's Update would: a handler that leaves a word
// for the next scene and loads it is not overtaken by this frame's physics steps.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Button;
class Canvas;
class Engine;
class GameObject;

class UiEvents {
public:
    // Registers the hook. Provide it with engine.Provide<UiEvents>(std::make_unique<UiEvents>(engine)).
    explicit UiEvents(Engine& engine);
    ~UiEvents();
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;

    // The top-most object that takes this screen point, or null.
    GameObject* RaycastTop(Vec2 screenPoint) const;
    // The button a press at this point would reach (interactable or not: a disabled button still
    // swallows the press), or null. The driver's check that a click at a button's centre reaches it.
    Button* ButtonAt(Vec2 screenPoint) const;
    // Whether the pointer is over something of the UI (gameplay ignores swipes that start there).
    bool IsPointerOverUi() const;
    // The root canvases in raycast order.
    std::vector<Canvas*> Canvases() const;
    // The button the current press started on, while the pointer is held; null otherwise.
    Button* pressedButton() const { return pressed_.get(); }
    // The pressed button while the pointer is still held over it (a renderer shows it pressed then);
    // null otherwise, also while the pointer has strayed off it.
    Button* heldButton() const { return heldOver_ ? pressed_.get() : nullptr; }

    // This frame's pointer work; called by the hook.
    void Poll();

private:
    Engine& engine_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the hook holds it weakly
    Ref<Button> pressed_;
    bool heldOver_ = false;
    bool warnedNoInput_ = false;
};

}  // namespace engine

/*
 * Works out where a UI object lands on the screen by recursing up its parents. The recursion stops
 * at a root canvas or, with no parent left, at the plain screen. On the way back each rectangle is
 * laid out in its parent's units and gets its own origin and scale. Nothing is cached, so a
 * changed field shows in the next call.
 */
#include "platform/ui/ui_space.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

bool IsRootCanvasObject(const GameObject* obj) {
    const auto* c = obj->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

UiSpace ScreenSpace(const Engine& engine) {
    Vec2 screen = Canvas::ScreenSize(engine);
    return {{0, 0}, {1, 1}, {0, 0, screen.x, screen.y}};
}

UiSpace CanvasSpace(const GameObject* obj) {
    const auto* canvas = obj->GetComponent<Canvas>();
    Vec2 screen = Canvas::ScreenSize(obj->engine());
    // On a 720-pixel-wide screen with scale 1.5 the canvas is 480 units wide, from -240 to 240;
    // its left edge maps to 360 - 240 * 1.5 = 0.
    const float s = canvas->ScaleFactor();
    Vec2 size{screen.x / s, screen.y / s};
    // The canvas's origin is the screen's centre, as its pivot is the centre of its rectangle.
    return {{screen.x * 0.5f, screen.y * 0.5f}, {s, s}, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

}  // namespace

Rect UiSpace::Screen() const {
    float x0 = origin.x + local.x * scale.x;
    float x1 = origin.x + (local.x + local.width) * scale.x;
    float y0 = origin.y + local.y * scale.y;
    float y1 = origin.y + (local.y + local.height) * scale.y;
    // A negative scale mirrors the rectangle; keep the min corner first.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

UiSpace UiSpaceOf(const GameObject* obj) {
    // Tested first, so a RectTransform on the root canvas's own object has no say in the layout.
    if (IsRootCanvasObject(obj)) return CanvasSpace(obj);
    const GameObject* parent = obj->transform().parent();
    const auto* rt = obj->GetComponent<RectTransform>();
    // The space above passes through unchanged; this object's localScale is not applied.
    if (!rt) return parent ? UiSpaceOf(parent) : ScreenSpace(obj->engine());

    const UiSpace p = parent ? UiSpaceOf(parent) : ScreenSpace(obj->engine());
    const Vec2 pMin{p.local.x, p.local.y};
    const Vec2 pSize{p.local.width, p.local.height};
    const Vec2 boxMin{pMin.x + rt->anchorMin.x * pSize.x, pMin.y + rt->anchorMin.y * pSize.y};
    const Vec2 boxMax{pMin.x + rt->anchorMax.x * pSize.x, pMin.y + rt->anchorMax.y * pSize.y};
    // With anchors 0 and 1 in a 480-wide parent, a sizeDelta of -20 gives a width of 460.
    const Vec2 size{boxMax.x - boxMin.x + rt->sizeDelta.x, boxMax.y - boxMin.y + rt->sizeDelta.y};
    const Vec2 pivotAt{Lerp(boxMin.x, boxMax.x, rt->pivot.x) + rt->anchoredPosition.x,
                       Lerp(boxMin.y, boxMax.y, rt->pivot.y) + rt->anchoredPosition.y};
    const Vec3 ls = obj->transform().localScale;

    UiSpace s;
    // The pivot is placed with the parent's scale and the object's own scale enters only below, so
    // scaling an object grows it around its pivot without moving it.
    s.origin = {p.origin.x + pivotAt.x * p.scale.x, p.origin.y + pivotAt.y * p.scale.y};
    s.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    s.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return s;
}

}  // namespace engine

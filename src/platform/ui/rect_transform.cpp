/*
 * Answers where a rectangle lies and lets callers edit it by its edges. Both rectangle queries
 * hand the work to UiSpaceOf, which lays out the parent chain on the call, while the offset
 * functions are plain arithmetic on the fields.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_space.h"

namespace engine {

Rect RectTransform::rect() const {
    // Without an object there is no parent to measure, so the size is sizeDelta alone, as when
    // both anchors meet in one point.
    if (!gameObject()) return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    return UiSpaceOf(gameObject()).local;
}

Rect RectTransform::ScreenRect() const {
    if (!gameObject()) return {};
    return UiSpaceOf(gameObject()).Screen();
}

// offsetMin = sizeDelta*(-pivot) + anchoredPosition and offsetMax = sizeDelta*(1-pivot) + anchoredPosition:
// the corners relative to their anchors, which do not depend on the parent's size.
Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before sizeDelta changes, since the opposite corner must stay put. From the default
    // 100-wide box, a new left offset of -70 keeps 50 on the right: width 120, position -70 + 60 =
    // -10.
    const Vec2 max = offsetMax();
    sizeDelta = {max.x - v.x, max.y - v.y};
    anchoredPosition = {v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    sizeDelta = {v.x - min.x, v.y - min.y};
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

GameObject* CreateUiObject(Engine& engine, std::string name, GameObject* parent) {
    GameObject* obj = engine.CreateObject(std::move(name), parent);
    obj->layer = kUiLayer;
    obj->AddComponent<RectTransform>();
    return obj;
}

}  // namespace engine

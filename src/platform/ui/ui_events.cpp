/*
 * Finds what lies under the pointer and turns a press and release on one button into a click. A
 * query sorts the root canvases, walks each tree for its last hit, then climbs from that object to
 * a button. Poll runs from the frame hook and keeps the pressed button between frames through a
 * weak handle.
 */
#include "platform/ui/ui_events.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_space.h"

namespace engine {
namespace {

bool TakesPointer(const GameObject* obj) {
    if (!obj->GetComponent<RectTransform>()) return false;
    const auto* img = obj->GetComponent<Image>();
    if (img && img->enabled() && img->raycastTarget) return true;
    const auto* txt = obj->GetComponent<Text>();
    return txt && txt->enabled() && txt->raycastTarget;
}

bool Clips(const GameObject* obj) {
    const auto* m = obj->GetComponent<Mask>();
    if (m && m->enabled()) return true;
    const auto* r = obj->GetComponent<RectMask2D>();
    return r && r->enabled();
}

// Depth first in hierarchy order; the last object that takes the point wins.
void Walk(GameObject* obj, Vec2 p, GameObject*& top) {
    // An inactive object ends the walk here, so its children are not tested either.
    if (!obj->alive() || !obj->activeSelf()) return;
    const bool takes = TakesPointer(obj);
    const bool clips = Clips(obj);
    // The rectangle is worked out only when it matters, since UiSpaceOf climbs the parents again
    // on each call.
    if (takes || clips) {
        const bool inside = RectContains(UiSpaceOf(obj).Screen(), p);
        if (takes && inside) top = obj;
        if (clips && !inside) return;
    }
    for (GameObject* child : obj->transform().children()) Walk(child, p, top);
}

}  // namespace

UiEvents::UiEvents(Engine& engine) : engine_(engine) {
    std::weak_ptr<int> life = life_;
    // The hook captures a raw pointer and can outlast this object, so the weak token must be
    // tested before any member is touched.
    engine_.AddHook(FramePhase::BeforeUpdate, [this, life] {
        if (!life.expired()) Poll();
    });
}

UiEvents::~UiEvents() = default;

// For canvases A (order 5), B (0) and C (0) in hierarchy order, reversing gives C, B, A and the
// stable sort gives A, C, B.
std::vector<Canvas*> UiEvents::Canvases() const {
    std::vector<Canvas*> found;
    for (GameObject* root : engine_.Roots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->enabled() && c->isRootCanvas()) found.push_back(c);
    // Hierarchy order is kept by the walk; reverse it so that, among equal orders, the later canvas
    // comes first, then sort stably by order, highest first.
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return found;
}

GameObject* UiEvents::RaycastTop(Vec2 screenPoint) const {
    for (Canvas* canvas : Canvases()) {
        GameObject* top = nullptr;
        Walk(canvas->gameObject(), screenPoint, top);
        if (top) return top;
    }
    return nullptr;
}

Button* UiEvents::ButtonAt(Vec2 screenPoint) const {
    // The hit is often a picture inside the button, hence the climb. If no enabled button is found
    // the answer is null; whatever lies beneath the hit is not tried.
    for (GameObject* o = RaycastTop(screenPoint); o; o = o->transform().parent()) {
        auto* b = o->GetComponent<Button>();
        if (b && b->enabled()) return b;
    }
    return nullptr;
}

bool UiEvents::IsPointerOverUi() const {
    const Input* in = engine_.Get<Input>();
    return in && RaycastTop(in->mousePosition()) != nullptr;
}

void UiEvents::Poll() {
    Input* in = engine_.Get<Input>();
    if (!in) {
        if (!warnedNoInput_) engine_.log().Write("UiEvents: no Input service; the UI takes no pointer");
        warnedNoInput_ = true;
        return;
    }
    in->Poll();
    // A press away from any button stores null, which replaces an earlier press.
    if (in->GetMouseButtonDown(0)) pressed_ = ButtonAt(in->mousePosition());
    if (in->GetMouseButtonUp(0)) {
        Button* pressed = pressed_.get();
        // Cleared before the click, so a handler already sees no pressed button. The local pointer
        // keeps the one to compare, and its null test stops a release over nothing from matching a
        // press on nothing.
        pressed_.reset();
        if (pressed && ButtonAt(in->mousePosition()) == pressed) pressed->Click();
    }
    // Only while a press is held does this look again, so an idle pointer costs no raycast.
    heldOver_ = pressed_ && in->GetMouseButton(0) && ButtonAt(in->mousePosition()) == pressed_.get();
}

}  // namespace engine

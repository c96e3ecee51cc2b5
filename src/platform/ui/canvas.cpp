/*
 * Sizes a canvas from the Input service's screen: LayoutSize divides ScreenSize by ScaleFactor,
 * which asks a CanvasScaler on the same object, while the root checks walk the parent links.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_scaler.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    const GameObject* obj = gameObject();
    if (!obj) return false;
    // Starts at the parent, so this canvas does not count as its own ancestor.
    for (const GameObject* p = obj->transform().parent(); p; p = p->transform().parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    const GameObject* obj = gameObject();
    if (!obj) return 1.0f;
    const auto* scaler = obj->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFactorFor(ScreenSize(obj->engine()));
}

Vec2 Canvas::LayoutSize() const {
    const GameObject* obj = gameObject();
    if (!obj) return {Input::kDefaultScreenWidth, Input::kDefaultScreenHeight};
    const Vec2 screen = ScreenSize(obj->engine());
    const float s = ScaleFactor();
    // A 960x1600 screen at factor 2 gives 480x800 units.
    return {screen.x / s, screen.y / s};
}

Vec2 Canvas::ScreenSize(const Engine& engine) {
    if (const Input* in = engine.Get<Input>()) return in->screenSize();
    return {static_cast<float>(Input::kDefaultScreenWidth), static_cast<float>(Input::kDefaultScreenHeight)};
}

Canvas* FindRootCanvas(const GameObject* obj) {
    Canvas* root = nullptr;
    // Overwrites root all the way up, so the outermost canvas wins over nested ones; a null obj
    // skips the loop and gives null.
    for (const GameObject* o = obj; o; o = o->transform().parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace engine

// Small builders for the interface objects every scene uses: a canvas scaled from the 480x800
// reference layout, images, texts and buttons, each placed by anchors, position and size.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {

engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder = 0);
// A UI object centred at `pos` (layout units from the parent's centre) of size `size`.
engine::GameObject* MakeUi(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           engine::Vec2 pos, engine::Vec2 size);
// A UI object that fills its parent.
engine::GameObject* MakeFill(engine::Engine& e, const std::string& name, engine::GameObject* parent);
engine::Image* AddImage(engine::GameObject* obj, engine::Color color, engine::SpritePtr sprite = nullptr);
engine::Text* AddText(engine::GameObject* obj, const std::string& text, int fontSize,
                      engine::Color color = engine::Color::white(),
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button with a background image and a centred label child named "Text".
engine::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& label, engine::Color color);

}  // namespace content

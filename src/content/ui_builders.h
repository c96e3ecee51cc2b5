// Small builders for the interface objects every scene uses: a canvas scaled from the 480x800
// reference layout, images, texts and buttons, each placed by anchors, position and size, and the
// generated pictures of the screen-fitting components (backgrounds for both screen shapes, the
// frames of the loading spinner).
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {

// A root canvas named `name` with a CanvasHelper, and under it the full-screen child "SafeArea" that
// the helper fits to the screen's safe area. Returns the SafeArea: a scene's interface goes under it
// ("Canvas/SafeArea/Header"); the canvas itself is its parent.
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

// A full-screen background drawn for a portrait or a landscape screen.
engine::SpritePtr BackgroundPicture(bool portrait);
// The picture of a player who has none yet (a local profile, a rival whose picture never came): a
// grey head and shoulders on a darker square.
engine::SpritePtr NoPhotoPicture();
// The tutorial's hint: a hand pointing up with its index finger, the way a swipe starts.
engine::SpritePtr HandPicture();
// The frames of the loading spinner: a ring of rays with a bright head that turns one step a frame.
std::vector<engine::SpritePtr> SpinnerFrames(int count = 8);

}  // namespace content

#include "content/ui_builders.h"

#include "content/pictures.h"
#include "platform/ui/canvas_scaler.h"

namespace content {

engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::GameObject* canvas = engine::CreateUiObject(e, name, nullptr);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    canvas->AddComponent<engine::CanvasScaler>();
    return canvas;
}

engine::GameObject* MakeUi(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                           engine::Vec2 size) {
    engine::GameObject* obj = engine::CreateUiObject(e, name, parent);
    auto* rt = obj->GetComponent<engine::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return obj;
}

engine::GameObject* MakeFill(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* obj = engine::CreateUiObject(e, name, parent);
    obj->GetComponent<engine::RectTransform>()->StretchToParent();
    return obj;
}

engine::Image* AddImage(engine::GameObject* obj, engine::Color color, engine::SpritePtr sprite) {
    auto* img = obj->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

engine::Text* AddText(engine::GameObject* obj, const std::string& text, int fontSize, engine::Color color,
                      engine::TextAnchor align) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

engine::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& label, engine::Color color) {
    engine::GameObject* obj = MakeUi(e, name, parent, pos, size);
    auto* img = AddImage(obj, engine::Color::white(), PanelPicture(color));
    auto* button = obj->AddComponent<engine::Button>();
    button->targetGraphic = img;
    AddText(MakeFill(e, "Text", obj), label, 26);
    return button;
}

}  // namespace content

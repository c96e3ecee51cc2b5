/*
 * Builds the interface's object trees and computes its pictures pixel by pixel. The object
 * builders start from CreateUiObject and then set the rect or add components; MakeButton is put
 * together from the smaller ones. The pictures go through Paint, which hands a shading function
 * coordinates from 0 to 1, and come back wrapped as sprites. The no-photo and hand pictures are
 * painted once and shared by their callers, while backgrounds and spinner frames are painted anew
 * on each call.
 */
#include "content/ui_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/paint.h"
#include "content/pictures.h"
#include "game_state/canvas_helper.h"
#include "platform/ui/canvas_scaler.h"

namespace content {
namespace {

using engine::Color;

// Draws a texture by calling `shade(u, v)` (0..1, v down) for every pixel.
template <class F>
engine::TexturePtr Paint(const std::string& name, int w, int h, F shade) {
    // Samples at pixel centres, so u and v never reach 0 or 1 exactly: at a width of 64 they run
    // from 0.0078 to 0.9922.
    return content::PaintPixels(name, w, h, [&](int x, int y) {
        return shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
    });
}

}  // namespace

engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::GameObject* canvas = engine::CreateUiObject(e, name, nullptr);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    canvas->AddComponent<engine::CanvasScaler>();
    // The SafeArea exists before the helper: a canvas made outside a scene build wakes its helper at
    // once, and the helper looks its SafeArea up when it wakes.
    engine::GameObject* safeArea = MakeFill(e, "SafeArea", canvas);
    canvas->AddComponent<CanvasHelper>();
    return safeArea;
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
    // The colour is painted into the panel picture, so the image's own tint stays white.
    auto* img = AddImage(obj, engine::Color::white(), PanelPicture(color));
    auto* button = obj->AddComponent<engine::Button>();
    button->targetGraphic = img;
    AddText(MakeFill(e, "Text", obj), label, 26);
    return button;
}

engine::SpritePtr NoPhotoPicture() {
    // Painted on the first call; later calls return the same sprite, so a change made to it would
    // show wherever it is used.
    static const engine::SpritePtr picture = [] {
        const Color back{0.30f, 0.34f, 0.42f}, figure{0.62f, 0.66f, 0.74f};
        auto tex = Paint("NoPhoto", 64, 64, [&](float u, float v) {
            // Both shapes are measured as a distance from their edge, negative inside. The head is
            // a circle reaching from v 0.21 to 0.55.
            const float head = std::hypot(u - 0.5f, v - 0.38f) - 0.17f;
            // Scaling u by 0.8 widens the circle into an ellipse 0.45 to each side. Its centre
            // lies just below the picture, so only the upper half shows, from v 0.66 down.
            const float shoulders = std::hypot((u - 0.5f) * 0.8f, v - 1.02f) - 0.36f;
            const float d = std::min(head, shoulders);
            // Times 64 turns the distance into pixels, and the 0.5 centres a blend one pixel wide
            // on the edge: half and half at d = 0, all figure half a pixel inside, all background
            // half a pixel outside.
            return engine::Lerp(figure, back, std::clamp(d * 64.0f + 0.5f, 0.0f, 1.0f));
        });
        return engine::MakeSprite(tex, "NoPhoto");
    }();
    return picture;
}

engine::SpritePtr HandPicture() {
    static const engine::SpritePtr picture = [] {
        const Color skin{0.96f, 0.80f, 0.64f}, edge{0.55f, 0.36f, 0.26f};
        // Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy), corner r.
        auto box = [](float u, float v, float cx, float cy, float hx, float hy, float r) {
            // Shrinks the box by r, measures to that smaller box, then takes r off again, which
            // rounds the corners. At the palm's centre qx is -0.12 and qy -0.10, giving -0.20, the
            // distance to the nearest side. The radius must not exceed either half size.
            const float qx = std::fabs(u - cx) - hx + r, qy = std::fabs(v - cy) - hy + r;
            return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
        };
        auto tex = Paint("Hand", 96, 96, [&](float u, float v) {
            const float finger = box(u, v, 0.47f, 0.30f, 0.085f, 0.26f, 0.08f);
            const float palm = box(u, v, 0.52f, 0.70f, 0.22f, 0.20f, 0.10f);
            const float thumb = box(u, v, 0.27f, 0.62f, 0.07f, 0.14f, 0.07f);
            // The smallest distance joins the shapes into one outline. Finger and thumb overlap
            // the palm (the finger ends at v 0.56, the palm starts at 0.50), so no rim is drawn
            // between them.
            const float d = std::min({finger, palm, thumb});
            const float px = 1.0f / 96.0f;
            // The outline a little darker, the rest skin, outside clear.
            const float inside = std::clamp(0.5f - d / px, 0.0f, 1.0f);
            // Rises from 0 at three pixels inside the edge to 1 at two pixels inside, so the dark
            // outline is a little over two pixels thick.
            const float rim = std::clamp((d + 3 * px) / px, 0.0f, 1.0f);
            Color c = engine::Lerp(skin, edge, rim);
            c.a = inside;
            return c;
        });
        return engine::MakeSprite(tex, "Hand");
    }();
    return picture;
}

engine::SpritePtr BackgroundPicture(bool portrait) {
    // The start-up screen's navy, lighter toward the top, with the arc of a court's free-throw line
    // near the bottom, drawn for the screen's shape so it is never stretched across it.
    const Color top{0.16f, 0.22f, 0.40f}, bottom{0.06f, 0.08f, 0.18f}, line{0.95f, 0.50f, 0.12f, 1};
    const int w = portrait ? 60 : 100, h = portrait ? 100 : 60;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const char* name = portrait ? "BackgroundPortrait" : "BackgroundLandscape";
    auto tex = Paint(name, w, h, [&](float u, float v) {
        Color c = engine::Lerp(top, bottom, v);
        // Scaling by the aspect measures both axes in picture heights, which keeps the arc a true
        // circle in either shape. Its centre is the middle of the bottom edge.
        const float dx = (u - 0.5f) * aspect, dy = v - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (std::fabs(r - 0.3f) < 0.012f) c = engine::Lerp(c, line, 0.6f);
        return c;
    });
    return engine::MakeSprite(tex, name);
}

std::vector<engine::SpritePtr> SpinnerFrames(int count) {
    // A count of zero or less yields one frame instead of an empty list.
    count = std::max(count, 1);
    constexpr int kRays = 8;
    std::vector<engine::SpritePtr> frames;
    for (int f = 0; f < count; ++f) {
        const std::string name = "Spinner" + std::to_string(f);
        // The bright head's angle in this frame. With 8 frames it moves 45 degrees each time,
        // exactly one ray; the last frame stops one step short of a full turn, so the loop repeats
        // no frame.
        const float head = 2.0f * engine::kPi * static_cast<float>(f) / static_cast<float>(count);
        auto tex = Paint(name, 32, 32, [&](float u, float v) {
            // v grows downward, so dy is flipped to point up. Passing dx first to atan2 then gives
            // an angle that starts at the top and grows clockwise.
            const float dx = u - 0.5f, dy = 0.5f - v, r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.22f || r > 0.46f) return Color::clear();
            // Each ray is lit by how far behind the head it trails, so the ring seems to turn.
            float a = std::atan2(dx, dy);
            if (a < 0) a += 2.0f * engine::kPi;
            const float sector = 2.0f * engine::kPi / kRays;
            const float ray = std::floor(a / sector);
            const float within = a - ray * sector;
            // Trims a fifth of the sector from each side, leaving rays of 27 degrees with gaps of
            // 18.
            if (within < sector * 0.2f || within > sector * 0.8f) return Color::clear();
            float behind = head - ray * sector;
            while (behind < 0) behind += 2.0f * engine::kPi;
            // With the head at 45 degrees, ray 1 gets 1.0 and ray 0, 45 degrees behind, gets 0.9.
            // Ray 2 comes out at -45, wraps to 315 and gets 0.3, the dimmest of the eight.
            const float light = 1.0f - 0.8f * behind / (2.0f * engine::kPi);
            return Color{1, 1, 1, light};
        });
        frames.push_back(engine::MakeSprite(tex, name));
    }
    return frames;
}

}  // namespace content

// Pictures: textures (RGBA8 pixels in memory; the renderer uploads them) and sprites (a rectangle of a
// texture with a pivot). Generated in code or decoded from a download; the repository holds no images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
    uint64_t version = 0;       // bumped when pixels change, so a renderer re-uploads
};
using TexturePtr = std::shared_ptr<Texture>;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
};

struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;                   // pixels of the texture
    Vec2 pivot{0.5f, 0.5f};      // fraction of the rectangle
};
using SpritePtr = std::shared_ptr<Sprite>;

// A sprite covering the whole texture with its pivot at the centre.
inline SpritePtr MakeSprite(TexturePtr tex, std::string name = {}) {
    auto s = std::make_shared<Sprite>();
    s->name = name.empty() && tex ? tex->name : std::move(name);
    s->rect = {0, 0, tex ? static_cast<float>(tex->width) : 0.0f, tex ? static_cast<float>(tex->height) : 0.0f};
    s->texture = std::move(tex);
    return s;
}

// A texture of one colour; `name` identifies it in tests and screenshots.
inline TexturePtr MakeSolidTexture(std::string name, int w, int h, Color c) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    auto to8 = [](float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    for (size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = to8(c.r);
        t->rgba[i + 1] = to8(c.g);
        t->rgba[i + 2] = to8(c.b);
        t->rgba[i + 3] = to8(c.a);
    }
    return t;
}

}  // namespace engine

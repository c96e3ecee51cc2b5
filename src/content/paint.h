// Textures painted in code, a pixel at a time: the content's own pictures that are not in the
// picture library (the court's surfaces, a screen's background).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/image/picture.h"

namespace content {

// A w x h texture whose pixel (x, y), counted from the top-left, is shade(x, y).
template <class F>
engine::TexturePtr PaintPixels(const std::string& name, int w, int h, F shade) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color c = shade(x, y);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            t->rgba[i] = to8(c.r);
            t->rgba[i + 1] = to8(c.g);
            t->rgba[i + 2] = to8(c.b);
            t->rgba[i + 3] = to8(c.a);
        }
    return t;
}

}  // namespace content

// The triangles of a UI image: a rectangle, a part of one (filled images), or a sprite kept at its own
// aspect inside its rectangle. Pure geometry on screen pixels (origin bottom left, y up); the UI pass
// batches what this gives. Internal to the renderer.
//
// Sprite rectangles are in pixels of their texture counted from its top-left corner (the order the
// texture's rows are stored in), so a sprite of an atlas is cut where its pixels are.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/picture.h"
#include "platform/ui/image.h"

namespace engine {

struct UiVertex {
    float x = 0, y = 0;  // screen pixels
    float u = 0, v = 0;  // texture coordinates, v = 0 the texture's top row
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Where the rectangle's edges sample the texture: u at the left and right, v at the top and bottom.
struct UiUv {
    float left = 0, right = 1, top = 0, bottom = 1;
};

struct UiRgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Colour to bytes; out-of-range parts and not-a-number are kept to 0..1.
UiRgba ToRgba(Color c);

// The texture coordinates of a sprite's rectangle; the whole texture when it has none or it is empty.
UiUv SpriteUv(const Sprite* sprite);

// The largest rectangle of the sprite's aspect inside `rect`, placed by `pivot` along the axis that is
// left over (a centred pivot centres it).
Rect FitAspect(const Rect& rect, float aspect, Vec2 pivot);

// How an image shows: the whole rectangle, or the part a fill leaves.
struct UiFill {
    bool filled = false;
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  // 0..1
};

// Appends the triangles (three vertices each) covering `rect` as `fill` shows it, with texture
// coordinates mapped from `uv` over the whole of `rect` and one colour.
void AppendImage(const Rect& rect, const UiUv& uv, UiRgba color, const UiFill& fill,
                 std::vector<UiVertex>& out);

}  // namespace engine

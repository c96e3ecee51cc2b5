// The pictures of the UI's texts, one per Text component: drawn when first seen and again only when
// something they depend on changes (the string, size, style, colour, alignment, markup switch, the
// rectangle's size in pixels or the canvas scale). An unchanged text costs a few comparisons a frame.
// Internal to the renderer.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/handle.h"
#include "platform/image/picture.h"
#include "platform/render/text_raster.h"
#include "platform/ui/text.h"

namespace engine {

class TextCache {
  public:
    struct Picture {
        TexturePtr texture;         // null or empty: nothing to draw
        int width = 0, height = 0;  // pixels of the block of lines
    };

    explicit TextCache(TextFonts& fonts) : raster_(fonts) {}

    // The picture of `text` laid out in a rectangle of `rectPixels` (wrapping at its width) with fonts
    // at `pixelsPerUnit` pixels a layout unit. `rendered` is set when it was drawn in this call.
    const Picture& Get(const Text& text, Vec2 rectPixels, float pixelsPerUnit, bool& rendered);
    // Forgets the texts that no longer exist (their pictures go with them).
    void Sweep();
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<LifeToken> owner;
        std::string text;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        Color color;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool richText = true;
        int rectWidth = 0, rectHeight = 0;
        float pixelsPerUnit = 0;
        Picture picture;
    };
    std::unordered_map<const Text*, Entry> entries_;
    TextRaster raster_;
};

// The horizontal part of an anchor: 0 left, 1 centre, 2 right; and the vertical: 0 upper, 1 middle,
// 2 lower.
constexpr int AnchorColumn(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
constexpr int AnchorRow(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace engine

/*
 * Keeps one drawn picture per Text, keyed by the object's address, and rasterises again only when
 * an input has changed. Get compares the values stored at the last drawing with the current ones,
 * and on a mismatch stores the new ones and draws into the entry's own texture. The returned
 * reference points into that entry, so it must not be used after Sweep has erased it.
 */
#include "platform/render/text_cache.h"

#include <cmath>

namespace engine {
namespace {

// NaN, infinity, zero and negatives give 0; 127.5 gives 128.
int Pixels(float v) {
    return std::isfinite(v) && v > 0 ? static_cast<int>(std::lround(v)) : 0;
}

}  // namespace

const TextCache::Picture& TextCache::Get(const Text& text, Vec2 rectPixels, float pixelsPerUnit,
                                         bool& rendered) {
    rendered = false;
    auto [it, added] = entries_.try_emplace(&text);
    Entry& e = it->second;
    // Sizes are compared in whole pixels: a width moving from 200.2 to 200.4 stays 200 and causes
    // no redraw.
    const int rw = Pixels(rectPixels.x), rh = Pixels(rectPixels.y);
    // A new Text may live where a destroyed one did: the life token tells them apart.
    const bool stranger = !added && e.owner.lock() != text.lifeToken();
    const bool same = !added && !stranger && e.text == text.text && e.fontSize == text.fontSize &&
                      e.style == text.fontStyle && e.color == text.color && e.alignment == text.alignment &&
                      e.richText == text.richText && e.rectWidth == rw && e.rectHeight == rh &&
                      e.pixelsPerUnit == pixelsPerUnit;
    if (same) return e.picture;

    // Stored before drawing, so a failed drawing is not retried until an input changes.
    e.owner = text.lifeToken();
    e.text = text.text;
    e.fontSize = text.fontSize;
    e.style = text.fontStyle;
    e.color = text.color;
    e.alignment = text.alignment;
    e.richText = text.richText;
    e.rectWidth = rw;
    e.rectHeight = rh;
    e.pixelsPerUnit = pixelsPerUnit;

    TextRasterRequest request;
    request.text = text.text;
    request.richText = text.richText;
    request.base.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    request.base.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    request.base.color = text.color;
    request.base.size = static_cast<float>(text.fontSize);
    request.pixelsPerUnit = pixelsPerUnit;
    request.wrapWidth = rw;
    const int column = AnchorColumn(text.alignment);
    request.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;

    // Later redraws refill this same Texture object.
    if (!e.picture.texture) {
        e.picture.texture = std::make_shared<Texture>();
        e.picture.texture->name = "text";
    }
    const bool drawn = raster_.Render(request, *e.picture.texture);
    // A failed drawing is kept as a 0 x 0 picture, yet still counts as rendered.
    e.picture.width = drawn ? e.picture.texture->width : 0;
    e.picture.height = drawn ? e.picture.texture->height : 0;
    rendered = true;
    return e.picture;
}

void TextCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const TokenPtr owner = it->second.owner.lock();
        if (!owner || !owner->alive)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine

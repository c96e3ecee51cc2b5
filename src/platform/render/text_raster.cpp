/*
 * Turns one request into pixels: the markup is parsed into runs, each run gets a font, the runs
 * are split into words, spaces and breaks, and these are placed on lines as pieces. The finished
 * lines are then measured to size the picture, which is filled with the transparent base colour
 * before the pieces are blended in. The steps hand their results on through member vectors that
 * are refilled on each call, so one object works on one text at a time. Fonts have to be assigned
 * before the layout, because measuring looks them up by run index.
 */
#include "platform/render/text_raster.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Stored in itemKind_, which runs index for index beside items_.
enum Kind : uint8_t { kWord, kSpace, kBreak };

// Rounds to the nearest byte, so 0.5 gives 128. The negated comparison sends a NaN to 0 along with
// the negatives.
uint8_t To8(float v) {
    return static_cast<uint8_t>(!(v > 0) ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}

// Layout units to whole pixels, rounded to nearest: 14 units at a scale of 1.5 give 21.
int PixelSize(float units, float pixelsPerUnit) {
    const float px = units * pixelsPerUnit;
    if (!(px >= 1)) return 1;  // also not a number
    return std::min(static_cast<int>(std::lround(px)), TextFonts::kMaxPixelSize);
}

// Steps over one UTF-8 character by skipping continuation bytes, those of the form 10xxxxxx. It
// moves at least one byte even on malformed text, so loops built on it end.
uint32_t NextCodepoint(const std::string& s, uint32_t i, uint32_t end) {
    ++i;
    while (i < end && (static_cast<uint8_t>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

TTF_Font* TextRaster::FontOf(int run) {
    return runFonts_[static_cast<size_t>(run)];
}

// Width in pixels of a byte range of one run. The range is copied to scratch_ because SDL_ttf
// wants a terminated string; an empty range or an SDL_ttf error counts as 0.
int TextRaster::Measure(int run, uint32_t begin, uint32_t end) {
    if (end <= begin) return 0;
    scratch_.assign(runs_[static_cast<size_t>(run)].text, begin, end - begin);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(FontOf(run), scratch_.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Ends the current line at the pieces placed so far and opens the next one there. Spaces still
// waiting are discarded, so they are drawn neither at the end of a line nor at the start of a
// wrapped one. Needs a line to exist already, which Layout sees to.
void TextRaster::BreakLine() {
    lines_.back().end = pieces_.size();
    Line next;
    next.first = next.end = pieces_.size();
    lines_.push_back(next);
    lineX_ = 0;
    pendingSpaces_.clear();
}

// Adds a stretch to the current line and moves the pen by `width`. The first test compares with
// the line's own first piece, so a stretch is never joined to a piece of the line above. On one
// line "ab cd" arrives as 0..2, 2..3 and 3..5 and ends as one piece 0..5.
void TextRaster::Emit(int run, uint32_t begin, uint32_t end, int width) {
    // Consecutive bytes of one run become one piece, drawn (and kerned) as one string.
    if (pieces_.size() > lines_.back().first && pieces_.back().run == run && pieces_.back().end == begin)
        pieces_.back().end = end;
    else
        pieces_.push_back({run, begin, end, 0});
    lineX_ += width;
}

// Places the items from `first` up to `end` as one unbroken word, together with the spaces waiting
// before it. At a wrap width of 100, with the pen at 60, spaces of 5 and a word of 40, the sum is
// 105 and the word moves to a new line without the spaces.
void TextRaster::LayoutWord(size_t first, size_t end, int wrapWidth) {
    int width = 0;
    for (size_t i = first; i < end; ++i) width += Measure(items_[i].run, items_[i].begin, items_[i].end);
    int spaces = 0;
    for (const Piece& s : pendingSpaces_) spaces += Measure(s.run, s.begin, s.end);
    const bool wraps = wrapWidth > 0;
    // An empty line is never broken, otherwise a word too wide for any line would leave a blank
    // one above it.
    if (wraps && pieces_.size() > lines_.back().first && lineX_ + spaces + width > wrapWidth) BreakLine();

    // After a wrap this list is already empty. Spaces at the very start of a text or after a line
    // break do come through here, so indentation is kept.
    for (const Piece& s : pendingSpaces_) Emit(s.run, s.begin, s.end, Measure(s.run, s.begin, s.end));
    pendingSpaces_.clear();
    if (!wraps || lineX_ + width <= wrapWidth) {
        // The items add no width one by one; the whole word's width is added once below.
        for (size_t i = first; i < end; ++i) Emit(items_[i].run, items_[i].begin, items_[i].end, 0);
        lineX_ += width;
        return;
    }
    // A word wider than a whole line is cut between characters, so it stays inside the width.
    for (size_t i = first; i < end; ++i) {
        const Piece& item = items_[i];
        const std::string& text = runs_[static_cast<size_t>(item.run)].text;
        for (uint32_t b = item.begin; b < item.end;) {
            const uint32_t e = NextCodepoint(text, b, item.end);
            const int w = Measure(item.run, b, e);
            // A line takes at least one character even if that alone is wider than the limit, so
            // the cutting makes progress at any width.
            if (pieces_.size() > lines_.back().first && lineX_ + w > wrapWidth) BreakLine();
            Emit(item.run, b, e, w);
            b = e;
        }
    }
}

// Works in two stages: the runs are cut into items, then the items are placed on lines. Placing
// needs the full list, because a word may go on into the next run: "<b>Hel</b>lo" is two items but
// wraps as one word.
void TextRaster::Layout(int wrapWidth) {
    items_.clear();
    itemKind_.clear();
    for (size_t r = 0; r < runs_.size(); ++r) {
        const std::string& t = runs_[r].text;
        uint32_t i = 0;
        const auto n = static_cast<uint32_t>(t.size());
        while (i < n) {
            const char c = t[i];
            // Carriage returns produce no item, so "\r\n" is one break.
            if (c == '\r') {
                ++i;
                continue;
            }
            uint32_t j = i + 1;
            uint8_t kind = kWord;
            // Each "\n" is an item of its own, so two in a row leave an empty line between them.
            if (c == '\n') {
                kind = kBreak;
            } else if (c == ' ' || c == '\t') {
                kind = kSpace;
                while (j < n && (t[j] == ' ' || t[j] == '\t')) ++j;
            } else {
                while (j < n && t[j] != ' ' && t[j] != '\t' && t[j] != '\n' && t[j] != '\r') ++j;
            }
            items_.push_back({static_cast<int>(r), i, j, 0});
            itemKind_.push_back(kind);
            i = j;
        }
    }

    pieces_.clear();
    lines_.clear();
    // There is always a current line from here on; BreakLine, Emit and LayoutWord all use
    // lines_.back().
    lines_.push_back({});
    pendingSpaces_.clear();
    lineX_ = 0;
    for (size_t i = 0; i < items_.size();) {
        if (itemKind_[i] == kBreak) {
            BreakLine();  // spaces before a line break are trailing: never drawn
            ++i;
        } else if (itemKind_[i] == kSpace) {
            pendingSpaces_.push_back(items_[i]);
            ++i;
        } else {
            size_t j = i;
            while (j < items_.size() && itemKind_[j] == kWord) ++j;  // one word, maybe over several runs
            LayoutWord(i, j, wrapWidth);
            i = j;
        }
    }
    // Closes the last line. Spaces still pending at the end of the text are not placed, so a text
    // of spaces alone has no pieces.
    lines_.back().end = pieces_.size();
}

// Blends one piece into the picture with its top left corner at `x`, `top`. Pixels outside the
// picture are skipped, which is how an oversized block gets cut.
void TextRaster::DrawPiece(const Piece& piece, int x, int top, Texture& into) {
    const TextRun& run = runs_[static_cast<size_t>(piece.run)];
    scratch_.assign(run.text, piece.begin, piece.end - piece.begin);
    // Drawn in white because only the alpha, the glyph's coverage, is read below; the colour comes
    // from the run's style.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(FontOf(piece.run), scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return;
    // SDL_ttf gives ARGB8888 today; anything else is converted rather than misread.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return;
    }
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const uint8_t cr = To8(run.style.color.r), cg = To8(run.style.color.g), cb = To8(run.style.color.b);
    // The NaN test comes first because std::clamp would hand a NaN back.
    const float alpha = std::clamp(std::isnan(run.style.color.a) ? 0.0f : run.style.color.a, 0.0f, 1.0f);
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    for (int sy = 0; sy < surface->h; ++sy) {
        const int y = top + sy;
        if (y < 0 || y >= into.height) continue;
        // Rows are `pitch` bytes apart, which may be more than four bytes a pixel.
        const auto* row =
            reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(sy) * surface->pitch);
        uint8_t* out = &into.rgba[static_cast<size_t>(y) * static_cast<size_t>(into.width) * 4];
        for (int sx = 0; sx < surface->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= into.width) continue;
            // Coverage times the run's opacity: 200 at an alpha of 0.5 gives 100.
            const auto sa = static_cast<uint32_t>(static_cast<float>(row[sx] >> 24) * alpha + 0.5f);
            uint8_t* d = out + static_cast<size_t>(dx) * 4;
            const uint32_t da = d[3];
            if (sa == 0) {
                if (da == 0) d[0] = cr, d[1] = cg, d[2] = cb;  // the edge colour of this run
                continue;
            }
            // "Over" in straight alpha: pieces may touch where an italic leans into the next one.
            const uint32_t keep = da * (255 - sa) / 255;
            // Lies between 1 and 255, as sa is not 0 here and keep is at most 255 - sa. Red 255
            // with sa 128 over an opaque pixel of red 0 gives keep 127, oa 255 and a red of 128.
            const uint32_t oa = sa + keep;
            d[0] = static_cast<uint8_t>((cr * sa + d[0] * keep) / oa);
            d[1] = static_cast<uint8_t>((cg * sa + d[1] * keep) / oa);
            d[2] = static_cast<uint8_t>((cb * sa + d[2] * keep) / oa);
            d[3] = static_cast<uint8_t>(oa);
        }
    }
    if (locked) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

bool TextRaster::Render(const TextRasterRequest& request, Texture& into) {
    // Bumped ahead of the early returns, so emptying the picture counts as a change too.
    into.version++;
    into.width = into.height = 0;
    into.rgba.clear();
    pixelsPerUnit_ = request.pixelsPerUnit;
    ParseRichText(request.text, request.richText, request.base, runs_);
    // Fetched even if no run uses the base style: it gives empty lines their height.
    TTF_Font* baseFont =
        fonts_.Get(request.base.bold, request.base.italic, PixelSize(request.base.size, pixelsPerUnit_));
    if (!baseFont) return false;
    runFonts_.clear();
    for (const TextRun& r : runs_) {
        TTF_Font* f = fonts_.Get(r.style.bold, r.style.italic, PixelSize(r.style.size, pixelsPerUnit_));
        if (!f) return false;
        runFonts_.push_back(f);
    }
    Layout(request.wrapWidth);
    // True for an empty text and for one made only of spaces and line breaks.
    if (pieces_.empty()) return false;

    // Line metrics: pieces of different sizes share the line's baseline.
    int blockWidth = 0, blockHeight = 0;
    for (Line& line : lines_) {
        int ascent = 0, below = 0, width = 0;
        if (line.first == line.end) {
            ascent = TTF_FontAscent(baseFont);
            below = TTF_FontLineSkip(baseFont) - ascent;
        }
        for (size_t p = line.first; p < line.end; ++p) {
            Piece& piece = pieces_[p];
            TTF_Font* f = FontOf(piece.run);
            // Measured again as a whole, since Emit may have joined several stretches and kerning
            // across the joins can change the sum.
            piece.width = Measure(piece.run, piece.begin, piece.end);
            width += piece.width;
            ascent = std::max(ascent, TTF_FontAscent(f));
            below = std::max(below, TTF_FontLineSkip(f) - TTF_FontAscent(f));
        }
        line.width = width;
        line.ascent = ascent;
        // The largest ascent plus the largest depth, which may come from different pieces. Ascents
        // of 20 and 40 with depths of 5 and 10 give a height of 50.
        line.height = ascent + below;
        blockWidth = std::max(blockWidth, width);
        blockHeight += line.height;
    }
    if (blockWidth <= 0 || blockHeight <= 0) return false;
    into.width = std::min(blockWidth, kMaxSide);
    into.height = std::min(blockHeight, kMaxSide);
    into.rgba.resize(static_cast<size_t>(into.width) * static_cast<size_t>(into.height) * 4);
    const uint8_t br = To8(request.base.color.r), bg = To8(request.base.color.g),
                  bb = To8(request.base.color.b);
    for (size_t i = 0; i < into.rgba.size(); i += 4) {
        into.rgba[i] = br;
        into.rgba[i + 1] = bg;
        into.rgba[i + 2] = bb;
        into.rgba[i + 3] = 0;
    }

    int top = 0;
    for (const Line& line : lines_) {
        int x = 0;
        // Lines are aligned within the widest line, not the wrap width: in a block of 200 a line
        // of 120 starts at 40 when centred. The uncut block width is used even when the picture is
        // narrower.
        if (request.align == TextAlign::Center) x = (blockWidth - line.width) / 2;
        if (request.align == TextAlign::Right) x = blockWidth - line.width;
        for (size_t p = line.first; p < line.end; ++p) {
            const Piece& piece = pieces_[p];
            // Lowers a smaller font onto the shared baseline: with a line ascent of 40, a font
            // ascent of 20 starts 20 pixels down.
            DrawPiece(piece, x, top + line.ascent - TTF_FontAscent(FontOf(piece.run)), into);
            x += piece.width;
        }
        top += line.height;
        if (top >= into.height) break;
    }
    return true;
}

}  // namespace engine

// Lays a text out and draws it into a picture: runs of styled text (text_markup.h) in lines broken at
// "\n" and wrapped at a width, each line aligned left, centred or right, glyphs by SDL_ttf.
//
// The picture holds only the block of lines (as wide as the widest line, as tall as the lines), its
// colours straight (not premultiplied) alpha; where no glyph is, the alpha is 0 and the colour is the
// text's, so filtering at the edges does not darken it. Internal to the renderer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/image/picture.h"
#include "platform/render/text_fonts.h"
#include "platform/render/text_markup.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextRasterRequest {
    std::string_view text;
    bool richText = true;
    TextRunStyle base;        // size in layout units
    float pixelsPerUnit = 1;  // the canvas scale: font sizes are layout units times this
    int wrapWidth = 0;        // pixels; 0 or less: lines break at "\n" only
    TextAlign align = TextAlign::Left;
};

class TextRaster {
  public:
    // The largest picture drawn, per side; a larger block is cut.
    static constexpr int kMaxSide = 4096;

    explicit TextRaster(TextFonts& fonts) : fonts_(fonts) {}

    // Draws the text into `into` (resized, version bumped). False, with `into` emptied, when there is
    // nothing to draw: no visible characters, or no fonts.
    bool Render(const TextRasterRequest& request, Texture& into);

  private:
    struct Piece {  // a stretch of one run on one line
        int run = 0;
        uint32_t begin = 0, end = 0;  // bytes of the run's text
        int width = 0;                // pixels, once the line is finished
    };
    struct Line {
        size_t first = 0, end = 0;  // pieces
        int width = 0, ascent = 0, height = 0;
    };
    TTF_Font* FontOf(int run);
    int Measure(int run, uint32_t begin, uint32_t end);
    void Layout(int wrapWidth);
    void LayoutWord(size_t first, size_t end, int wrapWidth);
    void BreakLine();
    void Emit(int run, uint32_t begin, uint32_t end, int width);
    void DrawPiece(const Piece& piece, int x, int top, Texture& into);

    TextFonts& fonts_;
    float pixelsPerUnit_ = 1;
    std::vector<TextRun> runs_;
    std::vector<TTF_Font*> runFonts_;
    std::vector<Piece> items_;  // the words, spaces and breaks of the source, in order
    std::vector<uint8_t> itemKind_;
    std::vector<Piece> pieces_;  // the laid-out pieces, line by line
    std::vector<Line> lines_;
    std::vector<Piece> pendingSpaces_;
    int lineX_ = 0;
    std::string scratch_;
};

}  // namespace engine

#include "platform/render/text_fonts.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.h"

namespace engine {
namespace {

bool Readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// SDL_ttf keeps a count of its users; the renderer needs it started once for the whole process, and
// quitting it under another renderer's open fonts would break them, so it is never quit.
bool StartTtf(Log& log) {
    static const bool ok = [&log] {
        if (TTF_WasInit() > 0 || TTF_Init() == 0) return true;
        log.Write(std::string("renderer: SDL_ttf does not start (") + TTF_GetError() +
                  "); texts are not drawn");
        return false;
    }();
    return ok;
}

// An open face that is too many: sizes come from markup as well, so they are capped.
constexpr size_t kMaxOpenFaces = 48;

}  // namespace

TextFonts::TextFonts(Log& log, std::string directory) : log_(log), directory_(std::move(directory)) {}

TextFonts::~TextFonts() {
    for (Open& o : open_) TTF_CloseFont(o.font);
}

void TextFonts::Start() {
    started_ = true;
    const std::string regular = directory_ + "DejaVuSans.ttf";
    if (!Readable(regular)) {
        log_.Write("renderer: no font at " + regular + "; texts are not drawn");
        return;
    }
    if (!StartTtf(log_)) return;
    available_ = true;
    // Each face falls back to a present file with SDL_ttf's own emboldening or slant for what it lacks.
    const std::string bold = directory_ + "DejaVuSans-Bold.ttf";
    const std::string italic = directory_ + "DejaVuSans-Oblique.ttf";
    const std::string boldItalic = directory_ + "DejaVuSans-BoldOblique.ttf";
    const bool hasBold = Readable(bold), hasItalic = Readable(italic), hasBoldItalic = Readable(boldItalic);
    files_[0] = regular;
    files_[1] = hasBold ? bold : regular;
    synthetic_[1] = hasBold ? 0 : TTF_STYLE_BOLD;
    files_[2] = hasItalic ? italic : regular;
    synthetic_[2] = hasItalic ? 0 : TTF_STYLE_ITALIC;
    if (hasBoldItalic) {
        files_[3] = boldItalic;
    } else if (hasBold) {
        files_[3] = bold;
        synthetic_[3] = TTF_STYLE_ITALIC;
    } else {
        files_[3] = files_[2];
        synthetic_[3] = TTF_STYLE_BOLD | synthetic_[2];
    }
}

bool TextFonts::Available() {
    if (!started_) Start();
    return available_;
}

TTF_Font* TextFonts::Get(bool bold, bool italic, int pixelSize) {
    if (!Available()) return nullptr;
    const int face = (bold ? 1 : 0) + (italic ? 2 : 0);
    const int size = std::clamp(pixelSize, 1, kMaxPixelSize);
    for (const Open& o : open_)
        if (o.face == face && o.size == size) return o.font;
    if (open_.size() >= kMaxOpenFaces) {
        // Only markup with many sizes gets here: start over rather than grow without end.
        for (Open& o : open_) TTF_CloseFont(o.font);
        open_.clear();
    }
    const std::string& file = files_[face];
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        log_.Write("renderer: cannot open font " + file + " at size " + std::to_string(size) + ": " +
                   TTF_GetError());
        available_ = false;  // once: a file that was readable and will not open will not get better
        return nullptr;
    }
    if (synthetic_[face]) TTF_SetFontStyle(font, synthetic_[face]);
    open_.push_back({face, size, font});
    return font;
}

}  // namespace engine

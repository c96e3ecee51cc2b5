// The fonts texts are drawn with: DejaVu Sans through SDL_ttf, one open face per style and pixel size,
// opened when first asked for and kept.
//
// Bold is DejaVuSans-Bold.ttf; italic is the Oblique file beside it when there is one, else the upright
// face slanted by SDL_ttf. Without the regular face there are no texts: one log line says so and every
// later call answers null. Internal to the renderer.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace engine {

class Log;

class TextFonts {
  public:
    // `directory` holds the DejaVu files (with its trailing '/').
    static constexpr const char* kDefaultDirectory = "/usr/share/fonts/truetype/dejavu/";
    static constexpr int kMaxPixelSize = 512;

    TextFonts(Log& log, std::string directory = kDefaultDirectory);
    ~TextFonts();
    TextFonts(const TextFonts&) = delete;
    TextFonts& operator=(const TextFonts&) = delete;

    // The face for a style at a pixel size (kept to 1..kMaxPixelSize), or null without fonts.
    TTF_Font* Get(bool bold, bool italic, int pixelSize);
    // Whether texts can be drawn at all; the first call finds the files (and logs when they are missing).
    bool Available();

  private:
    struct Open {
        int face = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
        int size = 0;
        TTF_Font* font = nullptr;
    };
    void Start();

    Log& log_;
    std::string directory_;
    bool started_ = false;
    bool available_ = false;
    std::string files_[4];
    int synthetic_[4] = {};  // SDL_ttf style bits a face lacks in its file
    std::vector<Open> open_;
};

}  // namespace engine

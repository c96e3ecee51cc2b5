// Checks of a screenshot's pixels, for tests and for the png_check program that scenario scripts
// name in their "# png:" header lines.
//
// Positions are screen pixels as the game and the driver use them: x to the right, y up, (0, 0) the
// bottom left pixel. A region X0 Y0 X1 Y1 holds the pixels with X0 <= x < X1 and Y0 <= y < Y1.
// Colours are 0..255; a tolerance is the largest difference allowed in any one channel.
//
// The checks (words as written after the file name):
//   size W H                                  the picture is W x H pixels
//   notblank [PERCENT]                        at least PERCENT % (default 1) of the pixels differ
//                                             from the most common colour by more than 24
//   pixel X Y R G B TOL                       the pixel at (X, Y) is (R, G, B) within TOL
//   region X0 Y0 X1 Y1 mean R G B TOL         the region's mean colour is (R, G, B) within TOL
//   region X0 Y0 X1 Y1 contains R G B TOL [N] at least N pixels (default 1) of the region are
//                                             (R, G, B) within TOL
//   region X0 Y0 X1 Y1 lacks R G B TOL        no pixel of the region is (R, G, B) within TOL
//   differs OTHER.png [PERCENT]               at least PERCENT % (default 1) of the pixels differ
//                                             from OTHER's by more than 24 (same size required)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngcheck {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, as stored in the file

    // The colour at screen position (x, y), origin bottom left; the caller keeps it inside.
    std::array<int, 3> At(int x, int y) const;
};

// The picture in `path`, or nothing with the reason in *error.
std::optional<Image> Load(const std::string& path, std::string* error);

enum class Verdict { Pass, Fail, BadCheck };
struct Outcome {
    Verdict verdict = Verdict::Pass;
    std::string message;  // what was found (Fail), or what is wrong with the check (BadCheck)
};

// Runs one check on `image`; `differs` reads its second picture from the path it names.
Outcome Check(const Image& image, const std::vector<std::string>& words);

}  // namespace pngcheck

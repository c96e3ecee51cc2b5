/*
 * Decodes a picture into RGBA bytes and judges it by one check given as a list of words. Check
 * picks the branch by the first word, validates the other words before it looks at pixels, and
 * returns an Outcome. A check that is badly written or cannot be carried out gives BadCheck, while
 * a picture that does not meet it gives Fail with what was found. Pixel positions count from the
 * bottom left, and Image::At alone turns them into the top-first rows of the buffer.
 */
#include "png_checks.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace pngcheck {

namespace {

// Shared by notblank and differs, and compared with a strict >: a channel that is off by 24 still
// counts as the same colour, 25 as different.
constexpr int kBlankTolerance = 24;

// The whole word must be a number: "12px" stops short of the end, and "", "+5" or a value too
// large for long give an error. Negative numbers pass, so callers check ranges themselves.
std::optional<long> Int(const std::string& s) {
    long v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<double> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Trailing text such as the sign in "5%" is refused. Written as !(v >= 0) so that NaN is
    // refused along with negative numbers.
    if (*end != '\0' || !(v >= 0)) return std::nullopt;
    return v;
}

std::string ColourText(const std::array<int, 3>& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Takes a fraction, not a percentage: 0.0123 becomes "1.23%".
std::string Percent(double fraction) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", fraction * 100.0);
    return buf;
}

// The largest difference in one channel, not a sum: (10, 20, 30) and (12, 15, 30) are 5 apart.
int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// A passing check returns {}, since an Outcome starts out as Pass with no message.
Outcome Bad(std::string why) { return {Verdict::BadCheck, std::move(why)}; }
Outcome Failed(std::string found) { return {Verdict::Fail, std::move(found)}; }

// Reads words[from..from+n) as integers; false when one is not.
bool Ints(const std::vector<std::string>& words, size_t from, size_t n, std::vector<long>& out) {
    // Checked first, so too few words give a usage message and no read past the end. When this
    // returns false, `out` may hold old or partial values.
    if (words.size() < from + n) return false;
    out.clear();
    for (size_t i = from; i < from + n; ++i) {
        auto v = Int(words[i]);
        if (!v) return false;
        out.push_back(*v);
    }
    return true;
}

// Needs at least at + 3 values in `v`; callers get them through Ints. The range is tested on the
// longs, before the casts to int could change a large value.
std::optional<std::array<int, 3>> Colour(const std::vector<long>& v, size_t at) {
    for (size_t i = at; i < at + 3; ++i)
        if (v[i] < 0 || v[i] > 255) return std::nullopt;
    return std::array<int, 3>{static_cast<int>(v[at]), static_cast<int>(v[at + 1]), static_cast<int>(v[at + 2])};
}

// Walks a's dimensions for both pictures, so the sizes must be equal and not zero; Check ensures
// both before calling.
double DifferingFraction(const Image& a, const Image& b) {
    size_t differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (Distance(a.At(x, y), b.At(x, y)) > kBlankTolerance) ++differ;
    return static_cast<double>(differ) / (static_cast<double>(a.width) * a.height);
}

// Two passes: the first finds the most common exact colour, the second counts pixels clearly away
// from it. With 985 of 1000 pixels in one colour, 10 within 24 of it and 5 beyond, the result is
// 0.5 %, which fails the default of 1 %.
Outcome NotBlank(const Image& image, double percent) {
    std::unordered_map<uint32_t, size_t> counts;
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        // Packs the colour into one key, so (1, 2, 3) becomes 0x010203. Alpha is left out and
        // cannot make two equal colours differ.
        ++counts[static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]];
    }
    // Dereferenced below, which is valid because Check turns away pictures without pixels, so
    // `counts` has an entry.
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::array<int, 3> c{static_cast<int>(common->first >> 16), static_cast<int>(common->first >> 8 & 255),
                               static_cast<int>(common->first & 255)};
    size_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        if (Distance({p[0], p[1], p[2]}, c) > kBlankTolerance) ++differ;
    }
    const double fraction = static_cast<double>(differ) / static_cast<double>(n);
    if (fraction * 100.0 >= percent) return {};
    // The two percentages need not add up to 100: pixels near the common colour but not equal to
    // it are in neither.
    return Failed("blank: only " + Percent(fraction) + " of the pixels differ from " + ColourText(c) +
                  ", which covers " + Percent(static_cast<double>(common->second) / static_cast<double>(n)));
}

}  // namespace

std::array<int, 3> Image::At(int x, int y) const {
    // The buffer starts with the top row, so y is flipped: in a picture 10 wide and 4 high, (2, 0)
    // lies in row 3, at byte (3 * 10 + 2) * 4 = 128. There is no bounds check here.
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

std::optional<Image> Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the fixed step of four bytes per
    // pixel elsewhere relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = path + " cannot be read as a picture: " + stbi_failure_reason();
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    // Copied into the vector so that stb's buffer can be freed here and the Image owns its pixels.
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

Outcome Check(const Image& image, const std::vector<std::string>& words) {
    if (words.empty()) return Bad("no check named");
    // Also keeps the divisions by the pixel count further down from dividing by zero.
    if (image.width <= 0 || image.height <= 0) return Failed("the picture is empty");
    const std::string& name = words[0];
    std::vector<long> v;
    // Compares as long, so a huge coordinate is refused before it is cast to int.
    auto inside = [&](long x, long y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; };

    if (name == "size") {
        if (words.size() != 3 || !Ints(words, 1, 2, v)) return Bad("usage: size W H");
        if (image.width == v[0] && image.height == v[1]) return {};
        return Failed("the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    if (name == "notblank") {
        if (words.size() > 2) return Bad("usage: notblank [PERCENT]");
        std::optional<double> percent = 1.0;
        if (words.size() == 2) percent = Number(words[1]);
        // Only reachable with a second word present, as the default of 1.0 is never empty;
        // words[1] therefore exists.
        if (!percent) return Bad("notblank wants a percentage, not \"" + words[1] + "\"");
        return NotBlank(image, *percent);
    }
    if (name == "pixel") {
        // After Ints, v holds X and Y at 0 and 1, the colour at 2 to 4 and the tolerance at 5.
        if (words.size() != 7 || !Ints(words, 1, 6, v)) return Bad("usage: pixel X Y R G B TOL");
        const auto want = Colour(v, 2);
        if (!want || v[5] < 0) return Bad("colours are 0..255 and the tolerance at least 0");
        if (!inside(v[0], v[1])) return Bad("(" + words[1] + ", " + words[2] + ") is off the picture");
        const auto got = image.At(static_cast<int>(v[0]), static_cast<int>(v[1]));
        if (Distance(got, *want) <= v[5]) return {};
        return Failed("the pixel is " + ColourText(got));
    }
    if (name == "region") {
        if (words.size() < 10 || !Ints(words, 1, 4, v))
            return Bad("usage: region X0 Y0 X1 Y1 mean|contains|lacks R G B TOL [N]");
        const long x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
        // X1 and Y1 are exclusive and may equal the size: 0 0 100 50 covers all of a 100x50
        // picture. Empty regions are refused, so the mean below has pixels to divide by.
        if (x0 >= x1 || y0 >= y1 || x0 < 0 || y0 < 0 || x1 > image.width || y1 > image.height)
            return Bad("the region is empty or leaves the picture");
        const std::string& how = words[5];
        // A second vector, because Ints clears its output; it holds the colour at 0 to 2 and the
        // tolerance at 3.
        std::vector<long> c;
        if ((how != "mean" && how != "contains" && how != "lacks") || !Ints(words, 6, 4, c))
            return Bad("usage: region X0 Y0 X1 Y1 mean|contains|lacks R G B TOL [N]");
        const auto want = Colour(c, 0);
        if (!want || c[3] < 0) return Bad("colours are 0..255 and the tolerance at least 0");
        if (how == "mean") {
            if (words.size() != 10) return Bad("usage: region X0 Y0 X1 Y1 mean R G B TOL");
            double sum[3] = {0, 0, 0};
            for (long y = y0; y < y1; ++y)
                for (long x = x0; x < x1; ++x) {
                    const auto p = image.At(static_cast<int>(x), static_cast<int>(y));
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                }
            const double n = static_cast<double>((x1 - x0) * (y1 - y0));
            // Adding 0.5 before the cast rounds to nearest. A region half black and half white
            // averages 127.5 and gives 128, so it matches a grey that none of its pixels has.
            const std::array<int, 3> mean{static_cast<int>(sum[0] / n + 0.5), static_cast<int>(sum[1] / n + 0.5),
                                          static_cast<int>(sum[2] / n + 0.5)};
            if (Distance(mean, *want) <= c[3]) return {};
            return Failed("the region's mean colour is " + ColourText(mean));
        }
        long need = 1;
        if (how == "lacks") {
            if (words.size() != 10) return Bad("usage: region X0 Y0 X1 Y1 lacks R G B TOL");
        } else if (words.size() == 11) {
            auto n = Int(words[10]);
            if (!n || *n < 1) return Bad("contains wants a count of at least 1, not \"" + words[10] + "\"");
            need = *n;
        } else if (words.size() != 10) {
            return Bad("usage: region X0 Y0 X1 Y1 contains R G B TOL [N]");
        }
        long found = 0;
        // Counts to the end without stopping at `need`, so that a failure message can give the
        // full number.
        for (long y = y0; y < y1; ++y)
            for (long x = x0; x < x1; ++x)
                if (Distance(image.At(static_cast<int>(x), static_cast<int>(y)), *want) <= c[3]) ++found;
        if (how == "lacks") {
            if (found == 0) return {};
            return Failed(std::to_string(found) + " pixels of that colour in the region");
        }
        if (found >= need) return {};
        return Failed(std::to_string(found) + " pixels of that colour in the region");
    }
    if (name == "differs") {
        if (words.size() < 2 || words.size() > 3) return Bad("usage: differs OTHER.png [PERCENT]");
        std::optional<double> percent = 1.0;
        if (words.size() == 3) percent = Number(words[2]);
        if (!percent) return Bad("differs wants a percentage, not \"" + words[2] + "\"");
        std::string error;
        const auto other = Load(words[1], &error);
        // A second picture that cannot be read is BadCheck, not Fail, because nothing was
        // compared.
        if (!other) return Bad(error);
        // Must come before DifferingFraction, which reads both pictures at the same positions.
        if (other->width != image.width || other->height != image.height)
            return Failed(words[1] + " is " + std::to_string(other->width) + "x" + std::to_string(other->height) +
                          ", this picture " + std::to_string(image.width) + "x" + std::to_string(image.height));
        const double fraction = DifferingFraction(image, *other);
        if (fraction * 100.0 >= *percent) return {};
        return Failed("only " + Percent(fraction) + " of the pixels differ from " + words[1]);
    }
    return Bad("unknown check \"" + name + "\" (size, notblank, pixel, region, differs)");
}

}  // namespace pngcheck

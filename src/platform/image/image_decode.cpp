/*
 * Takes a picture through ever costlier checks: signature, byte count, header dimensions, then the
 * full decode, whose pixels are copied into a Texture. Refusals go through Fail, which fills the
 * caller's error text and yields nullopt. The decoder's pixel buffer is freed by hand, so each
 * return after a successful load must release it first.
 */
#include "platform/image/image_decode.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <new>

namespace engine {

namespace {

// The size test comes first so that memcmp never reads past a short or empty buffer.
bool StartsWith(const std::vector<uint8_t>& bytes, const uint8_t* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

bool LooksLikePngOrJpeg(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
    return StartsWith(bytes, kPng, sizeof kPng) || StartsWith(bytes, kJpeg, sizeof kJpeg);
}

std::optional<TexturePtr> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<TexturePtr> DecodePicture(const std::vector<uint8_t>& bytes, std::string name,
                                        std::string* error) {
    if (!LooksLikePngOrJpeg(bytes)) return Fail(error, "not a PNG or JPEG picture");
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "picture file too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return Fail(error, std::string("unreadable picture header: ") + stbi_failure_reason());
    // A side of exactly 1024 passes, which caps the RGBA output at 1024 * 1024 * 4 = 4194304
    // bytes.
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return Fail(error, "picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                               std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide));

    // stb's default row order is top first, as Texture wants. Its vertical-flip switch is left alone:
    // it is process-wide, and pinning it per thread here would silently override whoever else sets it.
    int dw = 0, dh = 0;
    // The final 4 forces four channels whatever the file holds; the copy below counts on that.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
    if (!pixels) return Fail(error, std::string("picture could not be decoded: ") + stbi_failure_reason());
    // The copy takes its length from w and h, so a smaller decoded picture would be read past its
    // end.
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        return Fail(error, "picture size changed while decoding");
    }
    try {
        auto tex = std::make_shared<Texture>();
        tex->name = std::move(name);
        tex->width = w;
        tex->height = h;
        tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Nothing after this free throws, so the handler below can't free the buffer a second
        // time.
        stbi_image_free(pixels);
        return tex;
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        return Fail(error, "out of memory for the picture");
    }
}

}  // namespace engine

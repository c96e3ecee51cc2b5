// Decoding downloaded pictures (profile pictures) into textures, with stb_image.
//
// Only PNG and JPEG are accepted, recognised by their first bytes before any decoder runs, and only
// up to 1024x1024 pixels, read from the header before any pixel memory is allocated: the bytes come
// from the network, so neither a format nobody asked for nor a header announcing a huge picture may
// reach the decoder's allocation. Output is RGBA8, rows top to bottom (the Texture layout).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/picture.h"

namespace engine {

inline constexpr int kMaxPictureSide = 1024;

// The texture named `name`, or nullopt with a one-line reason in *error (when error is not null).
// Never throws.
std::optional<TexturePtr> DecodePicture(const std::vector<uint8_t>& bytes, std::string name,
                                        std::string* error);

}  // namespace engine

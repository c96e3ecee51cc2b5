// Writing a picture to disk as a PNG (screenshots).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes `rgba` (width x height pixels, RGBA8, rows top to bottom) to `path`. Nothing on success; a
// one-line reason otherwise (a size that does not match the pixels, a file that cannot be written).
// Never throws.
std::optional<std::string> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine

/*
 * Checks that the size and the pixel buffer agree, then has stb_image_write encode the file and
 * turns a failure into a message.
 */
#include "platform/window/png_file.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace engine {

std::optional<std::string> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The limit keeps the row stride, width * 4, within an int.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / 4)
        return "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be written";
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return "the pixels do not make a picture of " + std::to_string(width) + "x" + std::to_string(height);
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        const int err = errno;
        return path + " cannot be written" + (err != 0 ? std::string(": ") + std::strerror(err) : std::string());
    }
    return std::nullopt;
}

}  // namespace engine

/*
 * Loads a file's bytes unchanged into a string once its size passes the check; a refusal returns
 * nullopt and, when `error` is given, a reason without the path.
 */
#include "content/file_text.h"

#include <fstream>
#include <sstream>

namespace {
constexpr std::streamoff kMaxConfigFile = 4 * 1024 * 1024;
}

std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot be opened (missing or unreadable)";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxConfigFile) {
        if (error) *error = "cannot be read (too large or not a regular file)";
        return std::nullopt;
    }
    in.seekg(0);
    std::ostringstream buf;
    // An empty file sets failbit on `buf` alone, so it yields an empty string.
    buf << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot be read";
        return std::nullopt;
    }
    return buf.str();
}

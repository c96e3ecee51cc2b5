/*
 * Keeps each line in memory and, unless quiet, also writes it to the open file or else to stderr.
 */
#include "platform/core/log.h"

namespace engine {

Log::Log() = default;
Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::Write(std::string_view line) {
    // With a limit of 100, the 101st line first drops the oldest 50, leaving 51 after the append.
    if (bufferLimit_ > 0 && lines_.size() >= bufferLimit_)
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() - bufferLimit_ / 2));
    lines_.emplace_back(line);
    if (quiet_) return;
    std::FILE* out = file_ ? file_ : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    if (file_) std::fflush(file_);
}

bool Log::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    // Closed only once the new file has opened, so a failure keeps the current sink.
    if (file_) std::fclose(file_);
    file_ = f;
    return true;
}

bool Log::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine

// The debug log: every line goes to a sink (stderr, a file, or nothing) and to an in-memory buffer
// that tests and the automation driver read. Never write a secret here.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(std::string_view line);
    // Sinks: stderr by default; a file; or none (tests keep only the buffer).
    bool OpenFile(const std::string& path);
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // At most this many lines stay in the buffer (0, the default: all of them, as tests and the driver
    // read them); past it the older half is dropped. A game played for hours in a window sets one.
    void SetBufferLimit(size_t lines) { bufferLimit_ = lines; }

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool quiet_ = false;
    size_t bufferLimit_ = 0;
};

}  // namespace engine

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

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool quiet_ = false;
};

}  // namespace engine

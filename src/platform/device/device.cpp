/*
 * Reads the machine's memory size on first request and caches it, and keeps the screen size that
 * the safe area falls back to.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/core/log.h"

namespace engine {

int Device::systemMemoryMB() const {
    // A failed read stores 0 too, so the file is not retried; a value set beforehand keeps it from
    // being opened.
    if (!memoryMB_) memoryMB_ = ReadMemoryMB("/proc/meminfo", log_);
    return *memoryMB_;
}

int Device::ReadMemoryMB(const std::string& meminfoPath, Log* log) {
    std::ifstream in(meminfoPath);
    std::string line;
    while (in && std::getline(in, line)) {
        constexpr std::string_view kKey = "MemTotal:";
        if (!std::string_view(line).starts_with(kKey)) continue;
        // "MemTotal:       16318220 kB"
        const char* p = line.c_str() + kKey.size();
        char* end = nullptr;
        long long kb = std::strtoll(p, &end, 10);
        // The padding is skipped and parsing stops at the unit, so 16318220 kB gives 15935 MB. No
        // digits leaves end equal to p.
        if (end != p && kb > 0) return static_cast<int>(std::min<long long>(kb / 1024, INT_MAX));
        break;
    }
    if (log) log->Write("Device: couldn't read the memory size from " + meminfoPath);
    return 0;
}

void Device::SetScreenSize(int width, int height) {
    screenWidth_ = width > 0 ? width : 0;
    screenHeight_ = height > 0 ? height : 0;
}

ScreenRect Device::safeArea() const {
    if (safeArea_) return *safeArea_;
    return {0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
}

}  // namespace engine

// Facts about the device the game runs on, and the few device settings it changes. A desktop or a
// headless run has nothing to probe for most of these, so they are plain fields with sensible values
// that the window, a test or the driver ("network off") set.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Log;

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

// Whether the screen may dim and lock while the game runs.
enum class SleepTimeout { NeverSleep, SystemSetting };

// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

class Device {
public:
    // log: where a memory size that can't be read is reported (may be null).
    explicit Device(Log* log = nullptr) : log_(log) {}

    const std::string& platformName() const { return platformName_; }
    void SetPlatformName(std::string name) { platformName_ = std::move(name); }

    Reachability reachability() const { return reachability_; }
    void SetReachability(Reachability r) { reachability_ = r; }

    // Frames per second the loop aims for; -1 = uncapped.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }

    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(SleepTimeout t) { sleepTimeout_ = t; }

    // MemTotal of /proc/meminfo in MB, read once; 0 when it can't be read.
    int systemMemoryMB() const;
    void SetSystemMemoryMB(int mb) { memoryMB_ = mb; }
    // The reader behind systemMemoryMB, on any file of that format.
    static int ReadMemoryMB(const std::string& meminfoPath, Log* log);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    // The part of the screen clear of notches and rounded corners: the whole screen unless set.
    ScreenRect safeArea() const;
    void SetSafeArea(ScreenRect area) { safeArea_ = area; }
    void ClearSafeArea() { safeArea_.reset(); }

private:
    Log* log_ = nullptr;
    std::string platformName_ = "Linux";
    Reachability reachability_ = Reachability::ViaLocalArea;
    int targetFrameRate_ = -1;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    mutable std::optional<int> memoryMB_;
    int screenWidth_ = 480;
    int screenHeight_ = 800;
    std::optional<ScreenRect> safeArea_;
};

}  // namespace engine

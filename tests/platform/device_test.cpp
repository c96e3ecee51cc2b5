/*
 * Drives Device through its setters and getters, then its static memory reader through a temporary
 * file that is rewritten for each case. The safe area has two states, derived from the screen size
 * or held as an explicit rectangle, and the steps walk from one to the other and back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/device/device.h"

using namespace engine;

namespace {

TEST(Device, DesktopDefaultsAndSetters) {
    Device d;
    EXPECT_EQ(d.platformName(), "Linux");
    EXPECT_EQ(d.reachability(), Reachability::ViaLocalArea);
    EXPECT_EQ(d.targetFrameRate(), -1);
    EXPECT_EQ(d.screenWidth(), 480);
    EXPECT_EQ(d.screenHeight(), 800);
    EXPECT_EQ(d.safeArea(), (ScreenRect{0, 0, 480, 800}));

    d.SetReachability(Reachability::NotReachable);  // the driver's "network off"
    EXPECT_EQ(d.reachability(), Reachability::NotReachable);
    d.SetTargetFrameRate(60);
    EXPECT_EQ(d.targetFrameRate(), 60);
    // Zero clears the target: the getter returns -1 again, as on a fresh Device.
    d.SetTargetFrameRate(0);
    EXPECT_EQ(d.targetFrameRate(), -1);
    d.SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(d.sleepTimeout(), SleepTimeout::NeverSleep);

    // The safe area follows the screen until one is set.
    d.SetScreenSize(1080, 1920);
    EXPECT_EQ(d.safeArea(), (ScreenRect{0, 0, 1080, 1920}));
    d.SetSafeArea({0, 60, 1080, 1800});
    d.SetScreenSize(1080, 2000);
    EXPECT_EQ(d.safeArea(), (ScreenRect{0, 60, 1080, 1800}));
    d.ClearSafeArea();
    EXPECT_EQ(d.safeArea(), (ScreenRect{0, 0, 1080, 2000}));
}

TEST(Device, MemorySizeFromMeminfoAndZeroWhenUnreadable) {
    EXPECT_GT(Device().systemMemoryMB(), 0);  // this machine's /proc/meminfo

    Log log;
    log.SetQuiet(true);
    const std::string path = ::testing::TempDir() + "device_test_meminfo";
    auto read = [&](const char* contents) {
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before ReadMemoryMB opens the file.
        std::ofstream(path) << contents;
        return Device::ReadMemoryMB(path, &log);
    };
    // The value is in kB and is divided by 1024: 2048000 / 1024 = 2000.
    EXPECT_EQ(read("MemTotal:        2048000 kB\nMemFree:  1 kB\n"), 2000);
    EXPECT_EQ(read("MemFree:  1 kB\nMemTotal: 4096 kB\n"), 4);
    EXPECT_EQ(read("MemTotal: lots\n"), 0);
    EXPECT_EQ(read(""), 0);
    std::remove(path.c_str());
    EXPECT_EQ(Device::ReadMemoryMB(path, &log), 0);
    EXPECT_TRUE(log.Contains("couldn't read the memory size"));
}

}  // namespace

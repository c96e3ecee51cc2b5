// The game's window on SDL's offscreen video driver (no display needed): it gives the engine the
// drawable size, feeds it the events SDL queues, follows the screen-dimming setting and the window's
// size, draws frames, and ends on a quit request. Without any display it refuses plainly.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/window/game_window.h"

using namespace engine;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The value is copied into a string because the text getenv points to may change once the
        // variable is set again.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable for the test, which is not the same as setting it to
        // an empty string.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty old_ means the variable didn't exist before, so it is removed again.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct OffscreenWindowTest : ::testing::Test {
    OffscreenWindowTest() {
        eng.log().SetQuiet(true);
        GameObject* cam = eng.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // Opening happens here and not in the constructor because FAIL() returns from the enclosing
    // function, which a constructor doesn't allow.
    void SetUp() override {
        auto opened = GameWindow::Open({"Hoops test", 120, 200});
        if (auto* error = std::get_if<WindowError>(&opened)) FAIL() << "no window on the offscreen driver: " << error->reason;
        window = std::move(std::get<std::unique_ptr<GameWindow>>(opened));
        window->Attach(eng);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there is no window. Detaching comes first,
        // while both the window and the engine still exist.
        if (window) window->Detach();
        window.reset();
    }
    // Declared first, so the driver is chosen before anything else is built and the old value
    // returns only after the other members are gone.
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    Engine eng;
    Input* input = eng.Provide<Input>(std::make_unique<Input>(eng));
    Device* device = eng.Provide<Device>(std::make_unique<Device>());
    std::unique_ptr<GameWindow> window;
};

TEST_F(OffscreenWindowTest, TheDrawableSizeIsTheScreenSize) {
    EXPECT_EQ(window->geometry().drawableWidth, 120);
    EXPECT_EQ(window->geometry().drawableHeight, 200);
    // No events have been pumped yet: attaching the window is enough to hand its size to Input and
    // Device.
    EXPECT_EQ(input->screenWidth(), 120);
    EXPECT_EQ(input->screenHeight(), 200);
    EXPECT_EQ(device->screenWidth(), 120);
    EXPECT_EQ(device->screenHeight(), 200);
}

TEST_F(OffscreenWindowTest, QueuedEventsReachTheGameAndAQuitEndsThePump) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    EXPECT_TRUE(window->PumpEvents());
    eng.Frame(1.0 / 60);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    // One pixel a point here: x = 10 + 0.5 and y = 200 - 20.5 = 179.5.
    EXPECT_EQ(input->mousePosition(), Vec2(10.5f, 179.5f));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window->PumpEvents());
    // The queue holds no second quit, so the window has to remember the first.
    EXPECT_FALSE(window->PumpEvents());  // and stays ended
}

TEST_F(OffscreenWindowTest, FollowsTheScreenDimmingSetting) {
    device->SetSleepTimeout(SleepTimeout::NeverSleep);
    // The setting is carried over to SDL by the pump, so the check has to come after it.
    window->PumpEvents();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
    device->SetSleepTimeout(SleepTimeout::SystemSetting);
    window->PumpEvents();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

TEST_F(OffscreenWindowTest, AResizedWindowResizesTheScreenDownToOnePixel) {
    // The test gets at the SDL window through the current GL context, which the open window has
    // made current on this thread.
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 300, 90);  // landscape
    window->PumpEvents();
    EXPECT_EQ(input->screenWidth(), 300);
    EXPECT_EQ(input->screenHeight(), 90);
    EXPECT_EQ(device->screenWidth(), 300);
    window->Present();
    SDL_SetWindowSize(sdl, 1, 1);
    window->PumpEvents();
    EXPECT_EQ(input->screenWidth(), 1);
    EXPECT_EQ(input->screenHeight(), 1);
    window->Present();
    // One frame at each size, counted by Present.
    EXPECT_EQ(window->framesDrawn(), 2);
}

TEST_F(OffscreenWindowTest, DrawsAndShowsFrames) {
    EXPECT_TRUE(window->drawing());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(window->PumpEvents());
        eng.Frame(1.0 / 60);
        window->Present();
    }
    EXPECT_EQ(window->framesDrawn(), 3);
}

TEST(GameWindowOpen, WithoutAnyDisplayItSaysSo) {
    // All three are cleared, so neither a chosen driver nor a running X11 or Wayland session can
    // supply a display. Each is put back when the test ends.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr), x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    auto opened = GameWindow::Open({});
    ASSERT_TRUE(std::holds_alternative<WindowError>(opened));
    const WindowError& error = std::get<WindowError>(opened);
    EXPECT_TRUE(error.noDisplay);
    // The message has to name the variable, so that whoever reads it knows what to set.
    EXPECT_NE(error.reason.find("DISPLAY"), std::string::npos) << error.reason;
}

}  // namespace

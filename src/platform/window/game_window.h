// The game's window: SDL2 with an OpenGL 3.3 core context, resizable and high-DPI aware. The drawable
// size in pixels is the game's screen size, kept in the Input and Device services as the window
// changes. Each frame the app pumps the window's events into the engine and presents the frame.
//
// Drawing is never required: a context that cannot be made, a renderer that cannot be created, or a
// context lost on the way is logged once and the game goes on undrawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/device/device.h"
#include "platform/window/window_events.h"
#include "platform/window/window_geometry.h"

namespace engine {

class Engine;
class RenderService;

struct WindowOptions {
    std::string title = "Hoops";
    int width = 480;  // points; portrait like the phone the layout is made for
    int height = 800;
};

struct WindowError {
    bool noDisplay = false;  // no display to open a window on (as opposed to a window that failed)
    std::string reason;
};

class GameWindow {
public:
    // SDL's video, the window and its context. A window whose OpenGL context cannot be made still
    // opens (the fault is logged on Attach); no display, or no window at all, is an error.
    static std::variant<std::unique_ptr<GameWindow>, WindowError> Open(const WindowOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The engine the window feeds and draws: creates the renderer on the window's context (its log
    // lines go to the engine's log) and gives the Input and Device services the drawable size. The
    // engine must outlive the attachment: Detach, or destroy the window, before it goes.
    void Attach(Engine& engine);
    void Detach();

    // Takes every pending event into the attached engine: pointer and keys into Input, focus and pause
    // to the components, size changes into the screen size. Follows the Device's screen-dimming
    // setting. False once the window was closed or the process was asked to quit.
    bool PumpEvents();
    // Draws the engine's current frame with the renderer and shows it (nothing while minimised or
    // without a renderer).
    void Present();

    const WindowGeometry& geometry() const { return translator_.geometry(); }
    // Whether frames are being drawn (a renderer on a live context).
    bool drawing() const { return renderer_ != nullptr && !contextLost_; }
    bool vsync() const { return vsync_; }
    int64_t framesDrawn() const { return framesDrawn_; }

private:
    GameWindow() = default;
    void UpdateGeometry();
    void FollowDeviceSettings();
    void LoseContext(const std::string& why);
    void FreeRenderer();

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    std::string glFault_;      // why the window has no context, logged on Attach
    bool vsync_ = false;
    Engine* engine_ = nullptr;
    std::unique_ptr<RenderService> renderer_;
    bool contextLost_ = false;
    bool glErrorLogged_ = false;
    bool quit_ = false;
    std::optional<SleepTimeout> appliedSleep_;
    WindowEventTranslator translator_;
    int64_t framesDrawn_ = 0;
    void* frameFence_ = nullptr;  // GLsync of the last frame sent to the driver
};

}  // namespace engine

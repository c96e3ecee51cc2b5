// SDL's events, turned into what the game hears of them: the pointer, keys, focus, pause and quit.
// The translation is kept apart from the window so it can be fed events made up by hand.
//
// - The left mouse button is the pointer (the right and middle buttons are buttons 1 and 2). Mouse
//   motion always moves the pointer, as a desktop mouse does.
// - A touch screen's first finger is the same pointer; other fingers are ignored until it lifts. The
//   mouse events SDL makes up from touches, and the touches it makes up from the mouse, are dropped,
//   so one touch is never seen twice.
// - Escape (and Android's back key) is the device back key. Key repeats are dropped: the game wants
//   one press per press.
// - Minimising the window, or the system sending the app to the background, pauses the game; showing
//   it again resumes it. Each pause is reported once, however many events say so.
// - Closing the window or the process's quit request ends the game.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/window/window_geometry.h"

union SDL_Event;

namespace engine {

class Engine;

struct WindowAction {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Focus, Pause, Quit };
    Kind kind = Kind::PointerMove;
    Vec2 point;         // pointer actions: screen pixels, origin bottom left
    int button = 0;     // PointerDown / PointerUp
    Key key = Key::None;  // KeyDown / KeyUp
    bool on = false;    // Focus: gained; Pause: paused (false: resumed)
    bool operator==(const WindowAction&) const = default;
};

class WindowEventTranslator {
public:
    void SetGeometry(const WindowGeometry& geometry) { geometry_ = geometry; }
    const WindowGeometry& geometry() const { return geometry_; }

    // What the event means to the game, or nothing for an event it does not hear of.
    std::optional<WindowAction> Translate(const SDL_Event& event);

    bool paused() const { return paused_; }

private:
    std::optional<WindowAction> Pause(bool paused);

    WindowGeometry geometry_;
    std::optional<int64_t> finger_;  // the finger that is the pointer while it is down
    bool paused_ = false;
};

// The engine key for an SDL key code; Key::None for a key the game does not read.
Key KeyFromSdl(int32_t keycode);

// Hands one action to the engine: pointer and keys to its Input service (dropped without one), focus
// and pause to its components. Quit is the caller's to act on and does nothing here.
void ApplyWindowAction(Engine& engine, const WindowAction& action);

}  // namespace engine

/*
 * Turns SDL events into engine input in two steps. WindowEventTranslator::Translate maps one event
 * to at most one WindowAction, using the stored geometry for positions, and ApplyWindowAction
 * passes that action to the engine. The translator keeps state between events, namely which finger
 * is the pointer and whether the game is paused, so events must be given to it in the order they
 * came.
 */
#include "platform/window/window_events.h"

#include <SDL.h>

#include "platform/core/engine.h"

namespace engine {

namespace {

// SDL's button numbers to the Input service's: 0 primary, 1 secondary, 2 middle.
std::optional<int> ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return std::nullopt;
    }
}

// Fields not set here keep their defaults, so whole actions can be compared with ==. The default
// button 0 makes a finger act as the primary button.
WindowAction PointerAction(WindowAction::Kind kind, Vec2 point, int button = 0) {
    WindowAction a;
    a.kind = kind;
    a.point = point;
    a.button = button;
    return a;
}

// Quit actions also carry on = true; ApplyWindowAction does not read it, but a comparison does.
WindowAction FlagAction(WindowAction::Kind kind, bool on) {
    WindowAction a;
    a.kind = kind;
    a.on = on;
    return a;
}

}  // namespace

Key KeyFromSdl(int32_t keycode) {
    // Works by offset, so Key must keep its letters, and below its digits, consecutive and in
    // order: SDLK_c is Key::A + 2.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (keycode - SDLK_0));
    switch (keycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        default: return Key::None;
    }
}

// Minimising and going to the background share one flag. If both happen, the second gives nothing,
// and the first event of either kind that shows the game again resumes it. The flag starts false,
// so a restore or maximise at startup gives nothing either.
std::optional<WindowAction> WindowEventTranslator::Pause(bool paused) {
    if (paused == paused_) return std::nullopt;
    paused_ = paused;
    return FlagAction(WindowAction::Kind::Pause, paused);
}

std::optional<WindowAction> WindowEventTranslator::Translate(const SDL_Event& event) {
    using Kind = WindowAction::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            const auto button = ButtonFromSdl(event.button.button);
            if (!button) return std::nullopt;
            // Uses the geometry set at this moment, so a size change has to reach SetGeometry
            // before later pointer events are translated.
            const Vec2 p = geometry_.WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            return PointerAction(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, p, *button);
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return PointerAction(Kind::PointerMove, geometry_.WindowToScreen(static_cast<float>(event.motion.x),
                                                                             static_cast<float>(event.motion.y)));
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
            const int64_t id = static_cast<int64_t>(f.fingerId);
            const Vec2 p = geometry_.TouchToScreen(f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                // With finger 7 down, finger 9 is dropped here. Once 7 lifts, 9 still does not
                // take over: its moves fail the check below until it lifts and presses again.
                if (finger_) return std::nullopt;  // a second finger: the pointer is taken
                finger_ = id;
                return PointerAction(Kind::PointerDown, p);
            }
            if (!finger_ || *finger_ != id) return std::nullopt;
            if (event.type == SDL_FINGERMOTION) return PointerAction(Kind::PointerMove, p);
            // Frees the pointer for the next finger that goes down; without this no later touch
            // would be accepted.
            finger_.reset();
            return PointerAction(Kind::PointerUp, p);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat != 0) return std::nullopt;
            const Key key = KeyFromSdl(event.key.keysym.sym);
            // Keys without a mapping end here, so a key action never carries Key::None.
            if (key == Key::None) return std::nullopt;
            WindowAction a;
            a.kind = event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
            a.key = key;
            return a;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: return FlagAction(Kind::Focus, true);
                case SDL_WINDOWEVENT_FOCUS_LOST: return FlagAction(Kind::Focus, false);
                case SDL_WINDOWEVENT_MINIMIZED: return Pause(true);
                // A minimised window comes back restored, or maximised when it was maximised before.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: return Pause(false);
                case SDL_WINDOWEVENT_CLOSE: return FlagAction(Kind::Quit, true);
                default: return std::nullopt;
            }
        case SDL_APP_WILLENTERBACKGROUND: return Pause(true);
        case SDL_APP_DIDENTERFOREGROUND: return Pause(false);
        // Quit is not reduced to one report as pauses are: closing the last window can make SDL
        // send SDL_QUIT as well, so the caller may see two.
        case SDL_QUIT:
        case SDL_APP_TERMINATING: return FlagAction(Kind::Quit, true);
        default: return std::nullopt;
    }
}

void ApplyWindowAction(Engine& engine, const WindowAction& action) {
    using Kind = WindowAction::Kind;
    // May be null; only the pointer and key cases need it, so focus and pause still get through.
    Input* input = engine.Get<Input>();
    switch (action.kind) {
        case Kind::PointerDown:
            if (input) input->QueuePointerDown(action.point, action.button);
            break;
        case Kind::PointerMove:
            if (input) input->QueuePointerMove(action.point);
            break;
        case Kind::PointerUp:
            if (input) input->QueuePointerUp(action.point, action.button);
            break;
        case Kind::KeyDown:
            if (input) input->QueueKeyDown(action.key);
            break;
        case Kind::KeyUp:
            if (input) input->QueueKeyUp(action.key);
            break;
        case Kind::Focus: engine.SendApplicationFocus(action.on); break;
        case Kind::Pause: engine.SendApplicationPause(action.on); break;
        case Kind::Quit: break;
    }
}

}  // namespace engine

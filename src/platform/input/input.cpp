/*
 * Queues pointer and key events as they arrive and turns them into per-frame state when the
 * engine's poll phase runs. The Queue methods check the button or key and append; Poll clears the
 * last frame's down and up flags, then hands events to Apply until one changes a held state. The
 * getters read only the resulting arrays, so a queued event stays invisible until a poll reaches
 * it.
 */
#include "platform/input/input.h"

#include <string>

#include "platform/core/engine.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    // The engine has no way to remove a hook, so the hook holds the service weakly: once this Input is
    // destroyed or replaced by another Provide, its hook does nothing.
    std::weak_ptr<int> life = life_;
    engine_.AddHook(FramePhase::Poll, [this, life] {
        if (!life.expired()) Poll();
    });
}

Input::~Input() = default;

// The range check must come first in these getters, since it guards the array index.
bool Input::GetMouseButtonDown(int button) const { return ValidButton(button) && buttonDown_[button]; }
bool Input::GetMouseButton(int button) const { return ValidButton(button) && buttonHeld_[button]; }
bool Input::GetMouseButtonUp(int button) const { return ValidButton(button) && buttonUp_[button]; }
bool Input::GetKeyDown(Key key) const { return ValidKey(key) && keyDown_[static_cast<size_t>(key)]; }
bool Input::GetKey(Key key) const { return ValidKey(key) && keyHeld_[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(Key key) const { return ValidKey(key) && keyUp_[static_cast<size_t>(key)]; }

void Input::QueuePointerDown(Vec2 screenPoint, int button) {
    if (!ValidButton(button)) {
        engine_.log().Write("Input: pointer down of unknown button " + std::to_string(button) + " ignored");
        return;
    }
    // Only checked buttons get into the queue, which is why Apply can index its arrays without
    // testing again.
    queue_.push_back({Kind::PointerDown, screenPoint, button, Key::None});
}

void Input::QueuePointerMove(Vec2 screenPoint) {
    // The button and key here are fillers; Apply reads only the position of a move.
    queue_.push_back({Kind::PointerMove, screenPoint, 0, Key::None});
}

void Input::QueuePointerUp(Vec2 screenPoint, int button) {
    if (!ValidButton(button)) {
        engine_.log().Write("Input: pointer up of unknown button " + std::to_string(button) + " ignored");
        return;
    }
    queue_.push_back({Kind::PointerUp, screenPoint, button, Key::None});
}

void Input::QueueKeyDown(Key key) {
    if (!ValidKey(key)) {
        engine_.log().Write("Input: key down of unknown key " + std::to_string(static_cast<int>(key)) +
                            " ignored");
        return;
    }
    queue_.push_back({Kind::KeyDown, {}, 0, key});
}

void Input::QueueKeyUp(Key key) {
    if (!ValidKey(key)) {
        engine_.log().Write("Input: key up of unknown key " + std::to_string(static_cast<int>(key)) +
                            " ignored");
        return;
    }
    queue_.push_back({Kind::KeyUp, {}, 0, key});
}

void Input::SetScreenSize(int width, int height) {
    // Both sides are judged together: 0x800 changes neither, so the stored size never mixes old
    // and new values.
    if (width <= 0 || height <= 0) {
        engine_.log().Write("Input: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                            " refused; keeping " + std::to_string(screenWidth_) + "x" +
                            std::to_string(screenHeight_));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void Input::Poll() {
    const int64_t frame = engine_.time().frameCount;
    // A second call in the same frame must stop before the clearing below, or it would wipe this
    // frame's transition and take another. The stored frame starts at -1, so frame 0 is polled.
    if (frame == lastPolledFrame_) return;
    lastPolledFrame_ = frame;
    // The held arrays are left alone, as a held state lasts until its release is applied.
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    while (!queue_.empty()) {
        // Copied, because pop_front destroys the element a reference would point to.
        Event e = queue_.front();
        queue_.pop_front();
        // With a move, a down and an up queued, the first poll applies the move and the down and
        // stops; the next applies the up.
        if (Apply(e)) break;  // one transition per frame; the rest waits
    }
}

bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::PointerMove:
            mousePosition_ = e.position;
            return false;
        case Kind::PointerDown:
        case Kind::PointerUp: {
            mousePosition_ = e.position;
            const bool press = e.kind == Kind::PointerDown;
            const auto b = static_cast<size_t>(e.button);
            // A press of a held button (or a release of a free one) changes nothing: it only moves.
            if (buttonHeld_[b] == press) return false;
            buttonHeld_[b] = press;
            (press ? buttonDown_ : buttonUp_)[b] = true;
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool press = e.kind == Kind::KeyDown;
            const auto k = static_cast<size_t>(e.key);
            // A repeated key down while the key is held ends here without a transition, so it
            // doesn't use up the frame.
            if (keyHeld_[k] == press) return false;
            keyHeld_[k] = press;
            (press ? keyDown_ : keyUp_)[k] = true;
            return true;
        }
    }
    return false;
}

}  // namespace engine

// The pointer and key input service. The window backend (SDL events) and the automation driver feed it
// between frames; the game reads it during the frame, Unity-style: a press or release is visible only
// during the frame it happens, a held state until the release.
//
// Why events are queued instead of written straight into the state: the driver feeds "down then up"
// in one go and a window delivers several events between two frames. Applying them all at once would
// make a down and its up cancel out in one frame (GetMouseButton never true, a button never pressed).
// So each frame's poll takes queued events in order: every pointer move up to and including the first
// press or release, and stops there. That press or release is the frame's one transition; whatever
// follows it waits for the next frame. A down and an up fed together therefore land on two frames, and
// the pointer position during the down frame is the down point. Key and pointer transitions share the
// one queue, so their order is kept too.
//
// Screen: pixels, origin at the bottom left, y up. Headless the screen is fixed at 480x800 unless set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/core/math.h"

namespace engine {

class Engine;

// Keys the game and the debug shortcuts read. Escape is the device back key (Android's back button
// arrives as Escape, as does the window's Esc key).
enum class Key {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count  // not a key: the number of keys
};

class Input {
public:
    static constexpr int kDefaultScreenWidth = 480;
    static constexpr int kDefaultScreenHeight = 800;
    static constexpr int kMouseButtons = 3;  // 0 primary (the touch), 1 secondary, 2 middle

    // Registers the poll on FramePhase::Poll. Provide it to the engine:
    // engine.Provide<Input>(std::make_unique<Input>(engine)).
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Reading, during a frame. Down and up are true only during the frame they happen. A button number
    // or key out of range reads false.
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mousePosition_; }
    bool GetKeyDown(Key key) const;
    bool GetKey(Key key) const;
    bool GetKeyUp(Key key) const;

    // Feeding, between frames (the window backend, the driver, tests). Each event takes effect at a later
    // frame's poll, as described at the top. A button or key out of range is dropped with a log line.
    void QueuePointerDown(Vec2 screenPoint, int button = 0);
    void QueuePointerMove(Vec2 screenPoint);
    void QueuePointerUp(Vec2 screenPoint, int button = 0);
    void QueueKeyDown(Key key);
    void QueueKeyUp(Key key);
    // Events still waiting for a frame (the driver runs frames until this is 0).
    size_t pendingEvents() const { return queue_.size(); }

    // Screen size in pixels. A size that is not positive is refused with a log line.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Vec2 screenSize() const { return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}; }
    void SetScreenSize(int width, int height);

    // Applies this frame's share of the queue, from within a frame's poll phase only (between frames it
    // would take the next frame's events early). The frame hook calls it; services that read input in the
    // same phase (the UI event system) call it first too, so they never see last frame's state whatever
    // order the services were provided in. Only the first call of a frame does anything.
    void Poll();

private:
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct Event {
        Kind kind = Kind::PointerMove;
        Vec2 position;
        int button = 0;
        Key key = Key::None;
    };
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static bool ValidKey(Key key) { return key > Key::None && key < Key::Count; }
    static bool ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
    // Applies one event; returns true when it changed a button or key (a transition).
    bool Apply(const Event& e);

    Engine& engine_;
    // The frame hook holds this weakly, so a destroyed or replaced Input is never polled.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    int64_t lastPolledFrame_ = -1;
    std::deque<Event> queue_;
    Vec2 mousePosition_;
    std::array<bool, kMouseButtons> buttonHeld_{};
    std::array<bool, kMouseButtons> buttonDown_{};
    std::array<bool, kMouseButtons> buttonUp_{};
    std::array<bool, kKeys> keyHeld_{};
    std::array<bool, kKeys> keyDown_{};
    std::array<bool, kKeys> keyUp_{};
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
};

}  // namespace engine

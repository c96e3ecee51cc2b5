// What a window's events become for the game: positions mapped from window points (or touch
// fractions) to screen pixels with the origin at the bottom left, the pointer fed by the mouse or the
// first finger but never both for one touch, keys, focus, pause and quit. The events are made up by
// hand; no window is opened.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/window/window_events.h"
#include "platform/window/window_geometry.h"

using namespace engine;
using Kind = WindowAction::Kind;

namespace {

// ---- coordinates

struct MappingCase {
    const char* what;
    WindowGeometry geometry;
    float x, y;  // window points, or touch fractions
    bool touch;
    // Screen pixels count up from the bottom left corner, so a larger window y gives a smaller y
    // here.
    Vec2 expected;
};

class WindowMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(WindowMapping, LandsOnTheScreenPixel) {
    const MappingCase& c = GetParam();
    // One table serves both mappings. A window point is taken at its centre, half a point in,
    // before scaling, while a touch fraction is scaled as it stands.
    const Vec2 p = c.touch ? c.geometry.TouchToScreen(c.x, c.y) : c.geometry.WindowToScreen(c.x, c.y);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.what;
}

// The numbers are the window's width and height in points, then the drawable's width and height in
// pixels. Here they are equal, so one point is one pixel.
constexpr WindowGeometry kPlain{480, 800, 480, 800};
// Two pixels a point on both axes. WindowEventsTest uses this geometry too, so the pixel positions
// expected there are worked out against 960 by 1600.
constexpr WindowGeometry kRetina{480, 800, 960, 1600};
// 1500 / 1000 and 750 / 500 both give 1.5, a scale that leaves fractions of a pixel in the result.
constexpr WindowGeometry kLandscape{1000, 500, 1500, 750};

// Worked through for kRetina: point (10, 20) gives x = 10.5 * 2 = 21 and y = 1600 - 20.5 * 2 =
// 1559. The touch (0.25, 0.75) gives x = 0.25 * 960 = 240 and y = (1 - 0.75) * 1600 = 400. Nothing
// is clamped: the finger at (-0.5, 1.5) on kPlain lands at -0.5 * 480 = -240 and (1 - 1.5) * 800 =
// -400.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMapping,
    ::testing::Values(
        MappingCase{"top left point, y flipped to the pixel centre", kPlain, 0, 0, false, {0.5f, 799.5f}},
        MappingCase{"bottom right point stays inside the screen", kPlain, 479, 799, false, {479.5f, 0.5f}},
        MappingCase{"high DPI: a point covers 2x2 pixels", kRetina, 10, 20, false, {21, 1559}},
        MappingCase{"high DPI bottom right", kRetina, 479, 799, false, {959, 1}},
        MappingCase{"landscape at 1.5 pixels a point", kLandscape, 100, 100, false, {150.75f, 599.25f}},
        MappingCase{"touch top left", kRetina, 0, 0, true, {0, 1600}},
        MappingCase{"touch fractions scale to the drawable", kRetina, 0.25f, 0.75f, true, {240, 400}},
        MappingCase{"touch bottom right", kLandscape, 1, 1, true, {1500, 0}},
        MappingCase{"a finger dragged past the edge maps past it", kPlain, -0.5f, 1.5f, true, {-240, -400}}));

TEST(WindowMappingEdge, AWindowWithoutASizeScalesByOne) {
    // A zero window size can't be divided into the drawable size, so the scale falls back to 1.
    // Point 9.5 then gives x = 9.5 + 0.5 = 10 and y = 200 - 10 = 190.
    const WindowGeometry g{0, 0, 300, 200};
    EXPECT_FLOAT_EQ(g.scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(g.scaleY(), 1.0f);
    EXPECT_EQ(g.WindowToScreen(9.5f, 9.5f), Vec2(10, 190));
}

// ---- events

SDL_Event MouseButton(uint32_t type, uint8_t button, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // The default 0 stands for an ordinary mouse. SDL_TOUCH_MOUSEID here marks an event SDL made
    // up from a touch, which the translator has to ignore.
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// The default device is an arbitrary number; it only has to differ from SDL_MOUSE_TOUCHID, which
// marks touches SDL makes up from the mouse. The position is a fraction of the window, measured
// from its top left.
SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, int64_t device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(uint32_t type, SDL_Keycode sym, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // Nonzero means the system is repeating a key that is already held down.
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Plain(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Builds an expected action. Button 0 is the left mouse button and also what a finger is expected
// to report, so the touch tests leave it out.
WindowAction Pointer(Kind kind, Vec2 p, int button = 0) {
    WindowAction a;
    a.kind = kind;
    a.point = p;
    a.button = button;
    return a;
}

WindowAction KeyAction(Kind kind, Key key) {
    WindowAction a;
    a.kind = kind;
    a.key = key;
    return a;
}

// Focus, Pause and Quit share the one flag: false with Focus means focus was lost, false with
// Pause means the game resumes.
WindowAction Flag(Kind kind, bool on) {
    WindowAction a;
    a.kind = kind;
    a.on = on;
    return a;
}

struct WindowEventsTest : ::testing::Test {
    // The geometry has to be known before the first event, because positions are mapped while an
    // event is translated.
    WindowEventsTest() { translator.SetGeometry(kRetina); }
    // Every event in order; the actions they give (events that give none leave no trace).
    std::vector<WindowAction> Feed(const std::vector<SDL_Event>& events) {
        std::vector<WindowAction> out;
        // The order matters: the translator remembers earlier events, so the same event can give
        // an action at one point in the list and nothing at another.
        for (const SDL_Event& e : events)
            if (auto a = translator.Translate(e)) out.push_back(*a);
        return out;
    }
    // Holds state between events: which finger is the pointer and whether the game is paused.
    // GoogleTest builds a new fixture for each test, so none of it leaks from one test to the
    // next.
    WindowEventTranslator translator;
};

TEST_F(WindowEventsTest, MouseButtonsAndMotionAreThePointerInScreenPixels) {
    const auto actions = Feed({MouseMotion(10, 20), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                               MouseMotion(100, 400), MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 400),
                               MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0),
                               MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 0, 0),
                               MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0)});
    // SDL numbers the buttons left 1, middle 2, right 3, while the game expects left 0, right 1,
    // middle 2, so the last two swap order. The extra button X1 has no number in the game and
    // gives no action. Point (100, 400) becomes (100.5 * 2, 1600 - 400.5 * 2) = (201, 799).
    const std::vector<WindowAction> expected{
        Pointer(Kind::PointerMove, {21, 1559}),
        Pointer(Kind::PointerDown, {21, 1559}, 0),
        Pointer(Kind::PointerMove, {201, 799}),
        Pointer(Kind::PointerUp, {201, 799}, 0),
        Pointer(Kind::PointerDown, {1, 1599}, 1),
        Pointer(Kind::PointerUp, {1, 1599}, 2),
    };
    EXPECT_EQ(actions, expected);
}

TEST_F(WindowEventsTest, ATouchIsThePointerOnceNeverAlsoAsTheMouseSdlMakesOfIt) {
    const auto actions = Feed({
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
        // SDL's made-up mouse events for that same touch.
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 400, SDL_TOUCH_MOUSEID),
        MouseMotion(250, 300, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERMOTION, 1, 0.25f, 0.25f),
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 250, 300, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERUP, 1, 0.25f, 0.25f),
    });
    // Six events give three actions. Were the made-up mouse events let through, the game would see
    // a second press, move and release for one touch. The move goes to x = 0.25 * 960 = 240 and y
    // = 0.75 * 1600 = 1200.
    const std::vector<WindowAction> expected{
        Pointer(Kind::PointerDown, {480, 800}),
        Pointer(Kind::PointerMove, {240, 1200}),
        Pointer(Kind::PointerUp, {240, 1200}),
    };
    EXPECT_EQ(actions, expected);
}

// The opposite direction of the test above: the mouse click already arrives as mouse events, so
// the finger events carrying SDL's mouse touch id would count it twice.
TEST_F(WindowEventsTest, TouchesSdlMakesUpFromTheMouseAreDropped) {
    EXPECT_TRUE(Feed({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                      Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)})
                    .empty());
}

TEST_F(WindowEventsTest, OnlyTheFirstFingerIsThePointerUntilItLifts) {
    const auto actions = Feed({
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
        Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),  // a second finger lands
        Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f),
        Finger(SDL_FINGERUP, 2, 0.2f, 0.2f),
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f),
        Finger(SDL_FINGERDOWN, 2, 0, 1),  // now it may be the pointer
    });
    // Finger 2 leaves no trace while finger 1 is down, and its lifting doesn't release the
    // pointer. It takes over only with a new touch after finger 1 has lifted; fraction (0, 1) is
    // the bottom left corner, pixel (0, 0).
    const std::vector<WindowAction> expected{
        Pointer(Kind::PointerDown, {480, 800}),
        Pointer(Kind::PointerUp, {480, 800}),
        Pointer(Kind::PointerDown, {0, 0}),
    };
    EXPECT_EQ(actions, expected);
}

TEST_F(WindowEventsTest, KeysTheGameReadsWithoutRepeats) {
    const auto actions = Feed({
        KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
        KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1),  // held: the system repeats it
        KeyEvent(SDL_KEYUP, SDLK_ESCAPE),
        KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK),  // Android's back key
        KeyEvent(SDL_KEYDOWN, SDLK_F5),       // not a key the game reads
        KeyEvent(SDL_KEYDOWN, SDLK_z),
        KeyEvent(SDL_KEYUP, SDLK_7),
    });
    // The second Escape press comes from SDLK_AC_BACK, which shares a key with Escape. The release
    // of 7 is reported although no press came before it: the translator doesn't pair them.
    const std::vector<WindowAction> expected{
        KeyAction(Kind::KeyDown, Key::Escape), KeyAction(Kind::KeyUp, Key::Escape),
        KeyAction(Kind::KeyDown, Key::Escape), KeyAction(Kind::KeyDown, Key::Z),
        KeyAction(Kind::KeyUp, Key::Alpha7),
    };
    EXPECT_EQ(actions, expected);
}

TEST(WindowKeys, EveryLetterAndDigitMapsToItsKey) {
    // The loops step through both enumerations together, so they rely on the letters and the
    // digits being consecutive in Key as they are in SDL's key codes. Inserting a value between
    // Key::A and Key::Z would break the match.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(KeyFromSdl(SDLK_a + i), static_cast<Key>(static_cast<int>(Key::A) + i)) << static_cast<char>('a' + i);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(KeyFromSdl(SDLK_0 + i), static_cast<Key>(static_cast<int>(Key::Alpha0) + i));
    EXPECT_EQ(KeyFromSdl(SDLK_RETURN), Key::Return);
    EXPECT_EQ(KeyFromSdl(SDLK_LEFT), Key::LeftArrow);
    // Key::None is the answer for a key the game doesn't read.
    EXPECT_EQ(KeyFromSdl(SDLK_LSHIFT), Key::None);
}

TEST_F(WindowEventsTest, FocusPauseAndQuit) {
    const auto actions = Feed({
        WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
        WindowEvent(SDL_WINDOWEVENT_RESTORED),  // not paused: nothing to resume
        WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
        Plain(SDL_APP_WILLENTERBACKGROUND),  // the same pause again: reported once
        WindowEvent(SDL_WINDOWEVENT_RESTORED),
        Plain(SDL_APP_DIDENTERFOREGROUND),
        Plain(SDL_APP_WILLENTERBACKGROUND),
        WindowEvent(SDL_WINDOWEVENT_MAXIMIZED),  // back from the background maximised
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
        WindowEvent(SDL_WINDOWEVENT_MOVED),
        WindowEvent(SDL_WINDOWEVENT_CLOSE),
        Plain(SDL_QUIT),
    });
    // Twelve events give eight actions. A pause is reported only when the state changes, so a
    // restore while running and a second way of pausing are silent. Quit has no such memory: the
    // close request and SDL_QUIT each give one.
    const std::vector<WindowAction> expected{
        Flag(Kind::Focus, false), Flag(Kind::Pause, true), Flag(Kind::Pause, false), Flag(Kind::Pause, true),
        Flag(Kind::Pause, false), Flag(Kind::Focus, true), Flag(Kind::Quit, true), Flag(Kind::Quit, true),
    };
    EXPECT_EQ(actions, expected);
    EXPECT_FALSE(translator.paused());
}

// ---- into the engine

class AppEvents : public Component {
public:
    const char* TypeName() const override { return "AppEvents"; }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
    // Pause and focus calls go into one list, so a test can check their order relative to each
    // other.
    std::vector<std::string> heard;
};

struct WindowApplyTest : WindowEventsTest {
    WindowApplyTest() { eng.log().SetQuiet(true); }
    void Apply(const std::vector<SDL_Event>& events) {
        // The whole batch is translated before the first action reaches the engine.
        for (const WindowAction& a : Feed(events)) ApplyWindowAction(eng, a);
    }
    Engine eng;
    // The engine takes ownership; this pointer is only borrowed. It has to be declared after eng,
    // which its initialiser uses.
    Input* input = eng.Provide<Input>(std::make_unique<Input>(eng));
};

TEST_F(WindowApplyTest, AClickReachesInputAsAPressThenARelease) {
    // Down and up between the same two frames: the press still gets a frame of its own.
    Apply({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
           MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)});
    eng.Frame(1.0 / 60);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->mousePosition(), Vec2(21, 1559));
    // The release, applied before the first frame, is held back until this second one.
    eng.Frame(1.0 / 60);
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_FALSE(input->GetMouseButton(0));
}

TEST_F(WindowApplyTest, EscapeIsTheBackKey) {
    Apply({KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)});
    eng.Frame(1.0 / 60);
    EXPECT_TRUE(input->GetKeyDown(Key::Escape));
}

TEST_F(WindowApplyTest, FocusAndPauseReachTheComponents) {
    auto* listener = eng.CreateObject("Listener")->AddComponent<AppEvents>();
    eng.Frame(1.0 / 60);
    Apply({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
           WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
           WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    // The list is read without another frame, so the calls are made while the actions are applied.
    // The close request adds no entry.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST(WindowApply, AnEngineWithoutInputDropsThePointer) {
    // Unlike the fixture above, no Input is provided. The test passes by getting to its end.
    Engine eng;
    eng.log().SetQuiet(true);
    WindowAction a;
    a.kind = Kind::PointerDown;
    ApplyWindowAction(eng, a);  // nothing to feed: no crash
    eng.Frame(1.0 / 60);
}

}  // namespace

/*
 * Feeds pointer and key events into the Input service's queue and checks what its getters report
 * after each engine frame. Events wait until the poll phase of Frame, which applies them in order
 * and stops so that at most one press or release is taken per frame. The getters then describe
 * that frame until the next one. The tests also cover refused input, a second poll within a frame,
 * and a service replaced while the engine runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    InputTest() { eng.log().SetQuiet(true); }
    void Frame() { eng.Frame(1.0 / 60.0); }
    Engine eng;
    // Must stay below eng, because members are initialised in declaration order and this
    // initialiser uses the engine. The engine takes ownership, so this is a borrowed pointer.
    Input* in = eng.Provide<Input>(std::make_unique<Input>(eng));
};

// What the primary pointer reads in one frame.
struct PointerFrame {
    bool down, held, up;
    Vec2 pos;
    bool operator==(const PointerFrame&) const = default;
};
PointerFrame Read(const Input& in) {
    return {in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0), in.mousePosition()};
}

TEST_F(InputTest, PressAndReleaseLastOneFrameAndHeldBetween) {
    in->QueuePointerDown({10, 20});
    EXPECT_EQ(Read(*in), (PointerFrame{false, false, false, {0, 0}}));  // nothing before the poll
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{true, true, false, {10, 20}}));
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, true, false, {10, 20}}));
    in->QueuePointerMove({30, 40});
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, true, false, {30, 40}}));
    in->QueuePointerUp({50, 60});
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, false, true, {50, 60}}));
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, false, false, {50, 60}}));
}

TEST_F(InputTest, EventsFedTogetherTakeOneTransitionPerFrame) {
    // A swipe fed in one go: moves before the press join the press's frame, the rest wait.
    in->QueuePointerMove({1, 1});
    in->QueuePointerDown({2, 2});
    // The press at {2,2} closes the first frame, so this move waits. The second frame takes both
    // moves and the release, ending at {5,5}, and the last press needs a third.
    in->QueuePointerMove({3, 3});
    in->QueuePointerMove({4, 4});
    in->QueuePointerUp({5, 5});
    in->QueuePointerDown({6, 6});
    EXPECT_EQ(in->pendingEvents(), 6u);
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{true, true, false, {2, 2}}));
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, false, true, {5, 5}}));
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{true, true, false, {6, 6}}));
    EXPECT_EQ(in->pendingEvents(), 0u);
}

TEST_F(InputTest, RedundantPressIsOnlyAMoveAndTakesNoFrame) {
    in->QueuePointerDown({1, 1});
    Frame();
    in->QueuePointerDown({2, 2});  // already held: a window can repeat it
    in->QueuePointerUp({3, 3});
    Frame();
    EXPECT_EQ(Read(*in), (PointerFrame{false, false, true, {3, 3}}));
}

TEST_F(InputTest, KeysAndPointerShareTheQueueInOrder) {
    in->QueueKeyDown(Key::Escape);
    // Transitions count across devices: Escape down, pointer down and Escape up take three frames
    // although they concern two different controls.
    in->QueuePointerDown({5, 5});
    in->QueueKeyUp(Key::Escape);
    Frame();
    EXPECT_TRUE(in->GetKeyDown(Key::Escape));
    EXPECT_TRUE(in->GetKey(Key::Escape));
    EXPECT_FALSE(in->GetMouseButton(0));
    Frame();
    EXPECT_FALSE(in->GetKeyDown(Key::Escape));
    EXPECT_TRUE(in->GetKey(Key::Escape));
    EXPECT_TRUE(in->GetMouseButtonDown(0));
    Frame();
    EXPECT_TRUE(in->GetKeyUp(Key::Escape));
    EXPECT_FALSE(in->GetKey(Key::Escape));
    EXPECT_FALSE(in->GetKeyDown(Key::Space));
    Frame();
    EXPECT_FALSE(in->GetKeyUp(Key::Escape));
}

TEST_F(InputTest, OutOfRangeButtonsAndKeysReadFalseAndAreDroppedWithALog) {
    // Unknown buttons and keys are dropped when queued, not when polled, so the queue is already
    // empty before any frame runs.
    in->QueuePointerDown({1, 1}, 7);
    in->QueueKeyDown(Key::Count);
    in->QueueKeyDown(static_cast<Key>(-3));
    EXPECT_EQ(in->pendingEvents(), 0u);
    EXPECT_TRUE(eng.log().Contains("unknown button 7"));
    EXPECT_TRUE(eng.log().Contains("unknown key"));
    in->QueuePointerDown({1, 1}, 1);
    Frame();
    EXPECT_TRUE(in->GetMouseButtonDown(1));
    EXPECT_FALSE(in->GetMouseButtonDown(0));
    EXPECT_FALSE(in->GetMouseButton(-1));
    EXPECT_FALSE(in->GetMouseButton(3));
    EXPECT_FALSE(in->GetKey(Key::None));
    EXPECT_FALSE(in->GetKey(Key::Count));
}

TEST_F(InputTest, ScreenSizeDefaultsAndRefusesNonPositive) {
    EXPECT_EQ(in->screenWidth(), 480);
    EXPECT_EQ(in->screenHeight(), 800);
    in->SetScreenSize(800, 480);
    EXPECT_EQ(in->screenSize(), (Vec2{800, 480}));
    in->SetScreenSize(0, 100);
    // One bad dimension refuses the whole call; the valid width of 100 is not applied either.
    in->SetScreenSize(100, -1);
    EXPECT_EQ(in->screenSize(), (Vec2{800, 480}));
    EXPECT_TRUE(eng.log().Contains("screen size 0x100 refused"));
}

TEST_F(InputTest, PollRunsOncePerFrameAndAReplacedServiceStopsPolling) {
    // Another reader of the poll phase polls again, as the UI event system does.
    bool downSeenByLaterReader = false;
    // The hook looks the service up on each run instead of capturing the pointer, so after the
    // replacement below it polls the new Input.
    eng.AddHook(FramePhase::Poll, [&] {
        Input* current = eng.Get<Input>();
        current->Poll();
        downSeenByLaterReader = current->GetMouseButtonDown(0);
    });
    in->QueuePointerDown({1, 1});
    in->QueuePointerUp({1, 1});
    Frame();
    EXPECT_TRUE(downSeenByLaterReader);  // a second poll would have taken the release
    EXPECT_TRUE(in->GetMouseButton(0));
    Frame();
    EXPECT_TRUE(in->GetMouseButtonUp(0));

    // The old service's hook must neither run on freed memory nor steal the new one's events.
    Input* fresh = eng.Provide<Input>(std::make_unique<Input>(eng));
    fresh->QueuePointerDown({9, 9});
    Frame();
    EXPECT_TRUE(fresh->GetMouseButtonDown(0));
    EXPECT_EQ(fresh->mousePosition(), (Vec2{9, 9}));
}

}  // namespace

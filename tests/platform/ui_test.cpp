/*
 * Exercises the UI layer through a real engine: canvas scaling, rectangle layout, raycasts, masks,
 * and button clicks with their bindings and listeners. A shared fixture owns the engine and
 * registers the input and UI event services on it, and each test then builds its own canvas and
 * objects. Layout tests compare screen rectangles with hand-derived ones, while pointer tests
 * either query the event service directly or queue input and run frames until the click is
 * delivered. Input is processed only as frames run, so a queued press or release has no visible
 * effect until then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// Fixture that gives each test a fresh engine, so canvases, queued input and log entries don't
// carry over from one test to the next. Logging is quieted, yet messages can still be searched
// with Contains, which the exception test relies on.
struct UiTest : ::testing::Test {
    UiTest() { eng.log().SetQuiet(true); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0 / 60.0);
    }
    // Builds a root canvas, as it has no parent. With the scaler, layout units follow the 480x800
    // reference; without it one unit is one pixel. The order argument decides which canvas a
    // raycast tries first.
    GameObject* MakeCanvas(std::string name = "Canvas", int order = 0, bool scaler = true) {
        GameObject* c = CreateUiObject(eng, std::move(name), nullptr);
        c->AddComponent<Canvas>()->sortingOrder = order;
        if (scaler) c->AddComponent<CanvasScaler>();
        return c;
    }
    // A raycast-target image: anchored at the parent's bottom-left corner, pivot there too, so the
    // position and size below are its rectangle in the parent's units.
    GameObject* Box(GameObject* parent, std::string name, Rect r) {
        GameObject* o = CreateUiObject(eng, std::move(name), parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        o->AddComponent<Image>();
        return o;
    }
    // The listener keeps the raw counter pointer, so the counter must stay alive for as long as
    // the button can be clicked. Tests pass the address of a local and click only within the same
    // test body.
    Button* MakeButton(GameObject* parent, std::string name, Rect r, int* clicks) {
        auto* b = Box(parent, std::move(name), r)->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Queues press and release together and runs two frames, because a release queued with its
    // press is handled one frame later. With a single frame the button would still be held and no
    // click would have fired.
    void Tap(Vec2 p) {
        input->QueuePointerDown(p);
        input->QueuePointerUp(p);
        Frames(2);
    }
    static Rect ScreenRectOf(GameObject* o) { return o->GetComponent<RectTransform>()->ScreenRect(); }

    // Must be declared before the two pointers below, since members initialise in declaration
    // order and both initialisers use the engine. The services are handed over as unique_ptr, so
    // input and ui are borrowed pointers that must not be deleted here.
    Engine eng;
    Input* input = eng.Provide<Input>(std::make_unique<Input>(eng));
    UiEvents* ui = eng.Provide<UiEvents>(std::make_unique<UiEvents>(eng));
};

// Uses EXPECT, not ASSERT, so one failure reports all the edges that are off, each labelled with
// the case name. The 1e-3 tolerance absorbs float rounding and expected values written to three
// decimals.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// The factor is the geometric blend of screen/reference ratios: (w/480)^(1-match) * (h/800)^match.
// For 960x800 the ratios are 2 and 1, so match 0 gives 2, match 1 gives 1 and match 0.5 gives
// sqrt(2) = 1.41421. A zero width has no usable logarithm and the expected factor falls back to 1.
TEST(UiScaler, LogBlendOfWidthAndHeightRatios) {
    struct Case {
        Vec2 screen;
        float match;
        float want;
    } cases[] = {
        {{480, 800}, 0.5f, 1.0f},      {{720, 1200}, 0.5f, 1.5f},  {{800, 480}, 0.5f, 1.0f},
        {{720, 1280}, 0.5f, 1.549193f},  // sqrt(1.5 * 1.6): taller than the reference
        {{960, 800}, 0.5f, 1.41421f},  {{960, 800}, 0.0f, 2.0f},   {{960, 800}, 1.0f, 1.0f},
        {{0, 800}, 0.5f, 1.0f},        {{960, 800}, 7.0f, 1.0f},  // match beyond 1 is clamped
    };
    // A scaler standing alone, attached to no object, is enough here because the screen size is
    // passed in as an argument.
    CanvasScaler s;
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.want, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the screen size plays no part and scaleFactor is returned as set. Zero would
    // collapse the layout, so 1 is expected in its place.
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_EQ(s.ScaleFactorFor({720, 1280}), 2.0f);
    s.scaleFactor = 0;
    EXPECT_EQ(s.ScaleFactorFor({720, 1280}), 1.0f);
}

// Layout cases, each with its rectangle written out for a layout of L units (the screen over the scale
// factor: 480x800 on 480x800, 464.8x826.2 on 720x1280, 800x480 on a landscape 800x480).
struct LayoutCase {
    const char* name;
    // Creates the object under test below the given canvas and returns that object, not a helper
    // parent it may have made. The fixture comes in as an argument so that the table holds no
    // reference to a particular test instance.
    std::function<GameObject*(UiTest&, GameObject* canvas)> build;
    std::function<Rect(Vec2 L)> want;  // in layout units, from the bottom-left of the screen
};

// Runs the layout table once per screen size; the parameter is the screen in pixels.
class UiLayout : public UiTest, public ::testing::WithParamInterface<Vec2> {};

// The table is a function-local static, built on first use and shared by all the parameterised
// runs. Entries must therefore stay free of captured state.
const std::vector<LayoutCase>& LayoutCases() {
    static const std::vector<LayoutCase> cases = {
        {"default box centred",
         [](UiTest& t, GameObject* c) { return CreateUiObject(t.eng, "A", c); },
         [](Vec2 L) { return Rect{L.x / 2 - 50, L.y / 2 - 50, 100, 100}; }},
        {"bottom-left anchor, offset",
         [](UiTest& t, GameObject* c) { return t.Box(c, "A", {10, 20, 50, 60}); },
         [](Vec2) { return Rect{10, 20, 50, 60}; }},
        {"top-right anchor and pivot",
         [](UiTest& t, GameObject* c) {
             GameObject* o = CreateUiObject(t.eng, "A", c);
             auto* rt = o->GetComponent<RectTransform>();
             // With anchor and pivot both in the top-right corner, the position moves the box's
             // own top-right corner. Offset -5 and width 100 put the left edge at L.x - 5 - 100 =
             // L.x - 105, and the bottom at L.y - 5 - 50 = L.y - 55.
             rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
             rt->anchoredPosition = {-5, -5};
             rt->sizeDelta = {100, 50};
             return o;
         },
         [](Vec2 L) { return Rect{L.x - 105, L.y - 55, 100, 50}; }},
        {"stretched with margins",
         [](UiTest& t, GameObject* c) {
             GameObject* o = CreateUiObject(t.eng, "A", c);
             auto* rt = o->GetComponent<RectTransform>();
             rt->StretchToParent();
             // Offsets are measured from the matching anchor corner, so inward margins are
             // positive at the min corner and negative at the max corner. The height loses 20 at
             // the bottom and 40 at the top, hence L.y - 60.
             rt->SetOffsetMin({10, 20});
             rt->SetOffsetMax({-10, -40});
             return o;
         },
         [](Vec2 L) { return Rect{10, 20, L.x - 20, L.y - 60}; }},
        {"top strip, pivot off centre",
         [](UiTest& t, GameObject* c) {
             GameObject* o = CreateUiObject(t.eng, "A", c);
             auto* rt = o->GetComponent<RectTransform>();
             rt->anchorMin = {0, 1};
             rt->anchorMax = {1, 1};
             rt->pivot = {0.25f, 1};
             rt->anchoredPosition = {10, 0};
             // On a stretched axis sizeDelta is added to the anchor span, so -40 makes the strip
             // 40 narrower than the canvas. At L.x = 480 it is 440 wide, its pivot sits at 120 +
             // 10 = 130, and its left edge is at 130 - 110 = 20.
             rt->sizeDelta = {-40, 100};
             return o;
         },
         // the pivot is a quarter in, plus 10; a quarter of the width (L.x - 40) lies left of it
         [](Vec2 L) { return Rect{L.x / 4 + 10 - (L.x - 40) / 4, L.y - 100, L.x - 40, 100}; }},
        {"child of a stretched parent, left half",
         [](UiTest& t, GameObject* c) {
             GameObject* p = CreateUiObject(t.eng, "P", c);
             auto* prt = p->GetComponent<RectTransform>();
             // The parent is a centred 200x200 box, so the child's anchors span its left half, 100
             // wide and 200 tall. The child's -20 leaves a height of 180 with 10 units free above
             // and below, which is why its bottom is L.y / 2 - 100 + 10.
             prt->sizeDelta = {200, 200};
             GameObject* o = CreateUiObject(t.eng, "A", p);
             auto* rt = o->GetComponent<RectTransform>();
             rt->anchorMin = {0, 0};
             rt->anchorMax = {0.5f, 1};
             rt->sizeDelta = {0, -20};
             return o;
         },
         [](Vec2 L) { return Rect{L.x / 2 - 100, L.y / 2 - 90, 100, 180}; }},
        {"scaled parent scales the child's place and size",
         [](UiTest& t, GameObject* c) {
             GameObject* p = CreateUiObject(t.eng, "P", c);
             p->transform().localScale = {2, 0.5f, 1};
             GameObject* o = CreateUiObject(t.eng, "A", p);
             auto* rt = o->GetComponent<RectTransform>();
             rt->anchoredPosition = {10, 10};
             rt->sizeDelta = {20, 40};
             return o;
         },
         // the child's pivot sits at (20, 5) from the centre; it is 40 wide and 20 tall
         [](Vec2 L) { return Rect{L.x / 2 + 20 - 20, L.y / 2 + 5 - 10, 40, 20}; }},
        {"plain object in between is see-through",
         [](UiTest& t, GameObject* c) {
             // This object is made with CreateObject, not CreateUiObject. The box below it is
             // expected to resolve its anchors against the canvas, exactly as in the bottom-left
             // case without the extra level.
             GameObject* plain = t.eng.CreateObject("Plain", c);
             return t.Box(plain, "A", {10, 20, 50, 60});
         },
         [](Vec2) { return Rect{10, 20, 50, 60}; }},
    };
    return cases;
}

// The expected rectangles are in layout units and are multiplied by the canvas factor before
// comparison, so one table serves all screen sizes. The canvas itself is checked first, since the
// cases derive from its size.
TEST_P(UiLayout, ScreenRectsFollowAnchorsPivotAndSize) {
    const Vec2 screen = GetParam();
    input->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    GameObject* canvas = MakeCanvas();
    const float s = canvas->GetComponent<Canvas>()->ScaleFactor();
    const Vec2 L = canvas->GetComponent<Canvas>()->LayoutSize();
    EXPECT_NEAR(L.x * s, screen.x, 1e-3);
    EXPECT_NEAR(L.y * s, screen.y, 1e-3);
    ExpectRect(ScreenRectOf(canvas), {0, 0, screen.x, screen.y}, "canvas");
    for (const LayoutCase& c : LayoutCases()) {
        GameObject* o = c.build(*this, canvas);
        const Rect u = c.want(L);
        ExpectRect(ScreenRectOf(o), Rect{u.x * s, u.y * s, u.width * s, u.height * s}, c.name);
        // Removes the whole case before the next one. Where the builder made an intermediate
        // parent, destroying only the returned object would leave that parent behind on the
        // canvas, so the parent is destroyed and takes the child with it.
        eng.DestroyImmediate(o->transform().parent() == canvas ? o : o->transform().parent());
    }
}

TEST_F(UiTest, TallPhoneKeepsButtonsInsideAndInProportion) {
    // 720x1280 is taller than the 480x800 reference: the factor is 1.549 and the layout 464.8 units
    // wide, so a button pinned to the top-right corner stays on screen and keeps its shape.
    input->SetScreenSize(720, 1280);
    GameObject* canvas = MakeCanvas();
    GameObject* o = CreateUiObject(eng, "Close", canvas);
    auto* rt = o->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {100, 50};
    // The size is 100 x 50 times 1.549193, about 154.919 x 77.460 pixels, and subtracting it from
    // the screen size gives the lower-left corner.
    ExpectRect(ScreenRectOf(o), {720 - 154.919f, 1280 - 77.460f, 154.919f, 77.460f}, "top-right");
}

// The generated suffix, such as 720x1280, names each run. GoogleTest requires these names to be
// unique and made of letters, digits and underscores, so the sizes are cast to int to avoid a
// decimal point.
INSTANTIATE_TEST_SUITE_P(UiScreens, UiLayout,
                         ::testing::Values(Vec2{480, 800}, Vec2{720, 1280}, Vec2{800, 480}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

// 720x1200 gives a factor of exactly 1.5 on both axes, so the layout is 480x800 and exact
// comparison is possible. rect() is relative to the object's own pivot: a corner pivot starts at
// (0, 0), while the canvas, pivoted at its centre, starts at (-240, -400).
TEST_F(UiTest, LocalRectIsInLayoutUnitsAndCanvasWithoutScalerIsOnePixelPerUnit) {
    input->SetScreenSize(720, 1200);
    GameObject* scaled = MakeCanvas("Scaled");
    GameObject* a = CreateUiObject(eng, "A", scaled);
    a->GetComponent<RectTransform>()->StretchToParent();
    a->GetComponent<RectTransform>()->pivot = {0, 0};
    EXPECT_EQ(a->GetComponent<RectTransform>()->rect(), (Rect{0, 0, 480, 800}));
    EXPECT_EQ(scaled->GetComponent<RectTransform>()->rect(), (Rect{-240, -400, 480, 800}));

    GameObject* plain = MakeCanvas("Plain", 0, false);
    GameObject* b = CreateUiObject(eng, "B", plain);
    // At one pixel per unit the default 100x100 box is centred on the raw screen: 720 / 2 - 50 =
    // 310 and 1200 / 2 - 50 = 550.
    ExpectRect(ScreenRectOf(b), {310, 550, 100, 100}, "unscaled canvas");
    EXPECT_EQ(b->layer, kUiLayer);
}

// Drawing order is depth first: Back, Child, Front. The hit is the last drawn object that contains
// the point, so reordering siblings changes the result without any rectangle moving.
TEST_F(UiTest, RaycastPicksTheLastDrawnInHierarchyOrder) {
    GameObject* canvas = MakeCanvas();
    GameObject* back = Box(canvas, "Back", {0, 0, 200, 200});
    GameObject* child = Box(back, "Child", {50, 50, 50, 50});
    GameObject* front = Box(canvas, "Front", {100, 100, 200, 200});
    EXPECT_EQ(ui->RaycastTop({10, 10}), back);
    EXPECT_EQ(ui->RaycastTop({60, 60}), child);    // children after their parent
    EXPECT_EQ(ui->RaycastTop({120, 120}), front);  // later sibling over the earlier one's child
    EXPECT_EQ(ui->RaycastTop({400, 400}), nullptr);
    // Front now comes before Back in the hierarchy, so Back covers it where the two overlap.
    front->transform().SetSiblingIndex(0);
    EXPECT_EQ(ui->RaycastTop({120, 120}), back);
    EXPECT_EQ(ui->RaycastTop({60, 60}), child);
    // Edges: the min edge is inside, the max edge outside.
    EXPECT_EQ(ui->RaycastTop({0, 0}), back);
    // x = 300 is Front's max edge (100 + 200), and Back ends at 200, so nothing is hit.
    EXPECT_EQ(ui->RaycastTop({300, 250}), nullptr);
}

// Two boxes cover the same area, and each case alters the upper one. If the upper box no longer
// takes the pointer, the ray must fall through to Under and not come back empty.
TEST_F(UiTest, RaycastSkipsWhatDoesNotTakeThePointer) {
    GameObject* canvas = MakeCanvas();
    GameObject* under = Box(canvas, "Under", {0, 0, 100, 100});
    struct Case {
        const char* name;
        std::function<void(GameObject*)> spoil;
        bool hits;
    } cases[] = {
        {"active raycast image", [](GameObject*) {}, true},
        {"inactive", [](GameObject* o) { o->SetActive(false); }, false},
        {"inactive parent", [](GameObject* o) { o->transform().parent()->SetActive(false); }, false},
        {"not a raycast target", [](GameObject* o) { o->GetComponent<Image>()->raycastTarget = false; },
         false},
        {"image disabled", [](GameObject* o) { o->GetComponent<Image>()->SetEnabled(false); }, false},
        {"text by default",
         [](GameObject* o) {
             // The image's own target flag is turned off first, so only the text on the same
             // object can decide the outcome.
             o->GetComponent<Image>()->raycastTarget = false;
             o->AddComponent<Text>();
         },
         false},
        {"text marked as target",
         [](GameObject* o) {
             o->GetComponent<Image>()->raycastTarget = false;
             o->AddComponent<Text>()->raycastTarget = true;
         },
         true},
        {"destroyed", [this](GameObject* o) { eng.Destroy(o); }, false},
        {"zero scale", [](GameObject* o) { o->transform().localScale = {0, 0, 1}; }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new holder because some of them deactivate or destroy things. It is
        // stretched over the canvas so that the box inside has the same coordinates as Under, and
        // it has no graphic of its own to be hit.
        GameObject* holder = CreateUiObject(eng, "Holder", canvas);
        holder->GetComponent<RectTransform>()->StretchToParent();
        GameObject* over = Box(holder, "Over", {0, 0, 100, 100});
        c.spoil(over);
        EXPECT_EQ(ui->RaycastTop({50, 50}), c.hits ? over : under) << c.name;
        eng.DestroyImmediate(holder);
    }
}

// A higher sortingOrder wins regardless of hierarchy position, and between equal orders the later
// canvas is tried first. A canvas without a hit at the point lets the search go on to the next.
TEST_F(UiTest, CanvasesAreTriedByOrderThenLaterFirst) {
    GameObject* high = MakeCanvas("High", 5);
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* lowBox = Box(low, "LowBox", {0, 0, 200, 200});
    GameObject* highBox = Box(high, "HighBox", {100, 100, 200, 200});
    EXPECT_EQ(ui->RaycastTop({150, 150}), highBox);  // earlier in hierarchy, higher order
    EXPECT_EQ(ui->RaycastTop({50, 50}), lowBox);     // the high canvas has nothing there
    GameObject* tie = MakeCanvas("Tie", 5);
    GameObject* tieBox = Box(tie, "TieBox", {0, 0, 480, 800});
    EXPECT_EQ(ui->RaycastTop({150, 150}), tieBox);
    // Disabling the component alone takes the canvas and its children out of raycasting; the
    // object stays active.
    tie->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(ui->RaycastTop({150, 150}), highBox);
    // A nested canvas is part of its outer canvas, not a canvas of its own in the order.
    GameObject* nested = CreateUiObject(eng, "Nested", low);
    // Order 100 would beat the High canvas at 5 if nested canvases were sorted on their own.
    // HighBox still winning at (150, 150) shows that the outer canvas's order of 0 applies.
    nested->AddComponent<Canvas>()->sortingOrder = 100;
    EXPECT_FALSE(nested->GetComponent<Canvas>()->isRootCanvas());
    // Nested is a 100x100 box centred on the 480x800 canvas, so its corner is at (190, 350). The
    // offset puts this box from (-50, -50) to (430, 750), which covers both points probed below.
    GameObject* nestedBox = Box(nested, "NestedBox", {-240, -400, 480, 800});
    EXPECT_EQ(ui->RaycastTop({150, 150}), highBox);
    EXPECT_EQ(ui->RaycastTop({50, 50}), nestedBox);
    // High and Low remain: the disabled Tie and the nested canvas are not listed.
    EXPECT_EQ(ui->Canvases().size(), 2u);
}

// Both mask kinds must behave alike for raycasts. Content matches the frame's 100..200 square, so
// Item spans 0..300 on both axes; (150, 150) is inside both, while (250, 150) is on the item but
// outside the frame.
TEST_F(UiTest, MasksHideTheirSubtreeOutsideTheirRect) {
    for (bool rectMask : {false, true}) {
        GameObject* canvas = MakeCanvas();
        GameObject* under = Box(canvas, "Under", {0, 0, 480, 800});
        GameObject* frame = Box(canvas, "Frame", {100, 100, 100, 100});
        // Keeps the frame's own image from answering, so hits can come only from Item or Under.
        // The mask still has to clip with this flag off.
        frame->GetComponent<Image>()->raycastTarget = false;
        Component* mask = rectMask ? static_cast<Component*>(frame->AddComponent<RectMask2D>())
                                   : static_cast<Component*>(frame->AddComponent<Mask>());
        GameObject* content = CreateUiObject(eng, "Content", frame);
        GameObject* item = Box(content, "Item", {-100, -100, 300, 300});  // sticks out of the frame
        const char* kind = rectMask ? "RectMask2D" : "Mask";
        EXPECT_EQ(ui->RaycastTop({150, 150}), item) << kind;
        EXPECT_EQ(ui->RaycastTop({250, 150}), under) << kind;  // on the item, outside the frame
        // With the mask off the same point reaches the item, which proves that the mask and not
        // the layout had hidden it.
        mask->SetEnabled(false);
        EXPECT_EQ(ui->RaycastTop({250, 150}), item) << kind;
        eng.DestroyImmediate(canvas);
    }
}

// ButtonAt takes the topmost raycast hit and walks up its parents to the nearest enabled button. A
// graphic inside a button therefore acts as part of it.
TEST_F(UiTest, ButtonIsFoundFromTheHitObjectUpwards) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton(canvas, "Btn", {0, 0, 100, 100}, &clicks);
    GameObject* icon = Box(button->gameObject(), "Icon", {10, 10, 20, 20});
    GameObject* label = CreateUiObject(eng, "Label", button->gameObject());
    label->AddComponent<Text>()->text = "Play";
    EXPECT_EQ(ui->ButtonAt({15, 15}), button);
    EXPECT_EQ(ui->RaycastTop({15, 15}), icon);
    EXPECT_EQ(ui->ButtonAt({50, 50}), button);  // through the label, which takes no pointer
    EXPECT_EQ(ui->ButtonAt({200, 200}), nullptr);
    // An inner button on the icon takes the press before the outer one.
    Button* inner = icon->AddComponent<Button>();
    EXPECT_EQ(ui->ButtonAt({15, 15}), inner);
    // A disabled button is passed over on the way up, unlike a non-interactable one, which is
    // still returned.
    inner->SetEnabled(false);
    EXPECT_EQ(ui->ButtonAt({15, 15}), button);
    button->interactable = false;
    EXPECT_EQ(ui->ButtonAt({50, 50}), button);  // still swallows the press; the driver checks interactable
}

// The press remembers its button, and the release clicks only if it lands on that same button
// while it is still usable. What the pointer does in between is irrelevant.
TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    GameObject* canvas = MakeCanvas();
    int aClicks = 0, bClicks = 0;
    Button* a = MakeButton(canvas, "A", {0, 0, 100, 100}, &aClicks);
    MakeButton(canvas, "B", {200, 0, 100, 100}, &bClicks);

    input->QueuePointerDown({50, 50});
    input->QueuePointerUp({50, 50});
    Frames(1);
    EXPECT_EQ(aClicks, 0);  // the release is the next frame's
    EXPECT_EQ(ui->pressedButton(), a);
    Frames(1);
    EXPECT_EQ(aClicks, 1);
    EXPECT_EQ(ui->pressedButton(), nullptr);

    struct Case {
        const char* name;
        Vec2 down, up;
        std::function<void()> between;
        int wantA;
    } cases[] = {
        {"press on A, release on B", {50, 50}, {250, 50}, [] {}, 0},
        {"press on B, release on A", {250, 50}, {50, 50}, [] {}, 0},
        {"release off every button", {50, 50}, {400, 400}, [] {}, 0},
        {"pointer wanders and comes back", {50, 50}, {60, 60},
         [this] { input->QueuePointerMove({400, 400}); }, 1},
        {"made non-interactable while held", {50, 50}, {50, 50}, [a] { a->interactable = false; }, 0},
        {"disabled while held", {50, 50}, {50, 50}, [a] { a->SetEnabled(false); }, 0},
        {"deactivated while held", {50, 50}, {50, 50}, [a] { a->gameObject()->SetActive(false); }, 0},
    };
    for (const Case& c : cases) {
        aClicks = bClicks = 0;
        // Earlier cases leave A non-interactable, disabled or inactive, so all three states are
        // restored before each case.
        a->interactable = true;
        a->SetEnabled(true);
        a->gameObject()->SetActive(true);
        input->QueuePointerDown(c.down);
        Frames(1);
        // Press, change and release each get a frame of their own, so the change takes place while
        // the button is really held.
        c.between();
        Frames(1);
        input->QueuePointerUp(c.up);
        Frames(1);
        EXPECT_EQ(aClicks, c.wantA) << c.name;
        EXPECT_EQ(bClicks, 0) << c.name;
    }
}

// A button can be kept from clicking by its own flag or by something drawn above it. Click()
// follows the flag too and returns false when it refuses.
TEST_F(UiTest, NonInteractableOrCoveredButtonDoesNotClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "Btn", {0, 0, 100, 100}, &clicks);
    b->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->Click());
    b->interactable = true;
    GameObject* cover = Box(canvas, "Popup", {0, 0, 480, 800});
    // The popup has no button among its parents, so the result is null. The search stops at the
    // topmost hit and does not go on to the button underneath.
    EXPECT_EQ(ui->ButtonAt(RectCenter(ScreenRectOf(b->gameObject()))), nullptr);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    // The popup stays visible on top but no longer takes the pointer, so the tap reaches the
    // button.
    cover->GetComponent<Image>()->raycastTarget = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonDestroyedWhileHeldDoesNotClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "Btn", {0, 0, 100, 100}, &clicks);
    input->QueuePointerDown({50, 50});
    Frames(1);
    // Destroyed while held, so the event service must not go on using the button it remembered.
    // The replacement has the same name and rectangle, which catches any matching by name or
    // position.
    eng.Destroy(b->gameObject());
    int replacementClicks = 0;
    MakeButton(canvas, "Btn", {0, 0, 100, 100}, &replacementClicks);
    input->QueuePointerUp({50, 50});
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(replacementClicks, 0);  // the press began on another button
}

// Bindings are named actions kept apart from plain listeners. They run first and in the order
// bound, even though the listener here was added before them.
TEST_F(UiTest, BindingsAreRecordedAndRunBeforeListeners) {
    GameObject* canvas = MakeCanvas();
    Button* b = Box(canvas, "Btn", {0, 0, 100, 100})->AddComponent<Button>();
    std::vector<std::string> calls;
    b->onClick.AddListener([&] { calls.push_back("listener"); });
    b->Bind("MenuManager.StartPractice", [&] { calls.push_back("StartPractice"); });
    b->Bind("MenuManager.ChangeBall(true)", [&] { calls.push_back("ChangeBall(true)"); });
    EXPECT_EQ(b->bindings(),
              (std::vector<std::string>{"MenuManager.StartPractice", "MenuManager.ChangeBall(true)"}));
    Tap({50, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"StartPractice", "ChangeBall(true)", "listener"}));

    // A query matches the full recorded name or the part before its parentheses, so ChangeBall
    // finds ChangeBall(true) but ChangeBall(false) does not. Partial names such as
    // MenuManager.Start, or a method without its class, don't match.
    struct Case {
        const char* name;
        bool bound;
    } names[] = {{"MenuManager.StartPractice", true},    {"MenuManager.ChangeBall(true)", true},
                 {"MenuManager.ChangeBall", true},       {"MenuManager.ChangeBall(false)", false},
                 {"MenuManager.Start", false},           {"StartPractice", false}};
    for (const Case& c : names) EXPECT_EQ(b->IsBoundTo(c.name), c.bound) << c.name;

    calls.clear();
    // Clearing listeners leaves the bindings in place, and invoking the event directly still runs
    // them.
    b->onClick.RemoveAllListeners();
    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"StartPractice", "ChangeBall(true)"}));
    EXPECT_EQ(b->bindings().size(), 2u);
}

// A click works on the listeners present when it began. Handlers may thus add or remove listeners
// without disturbing the run in progress.
TEST_F(UiTest, ListenerChangesDuringAClickTakeEffectNextClick) {
    GameObject* canvas = MakeCanvas();
    Button* b = Box(canvas, "Btn", {0, 0, 100, 100})->AddComponent<Button>();
    int late = 0, first = 0;
    b->onClick.AddListener([&] {
        ++first;
        b->onClick.AddListener([&] { ++late; });
    });
    b->Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    // The first click added one late listener, which runs now; this click adds another, which
    // waits, so late is 1 and not 2.
    b->Click();
    EXPECT_EQ(late, 1);
    b->onClick.AddListener([&] { b->onClick.RemoveAllListeners(); });
    int before = first;
    b->Click();  // the remover runs last; everything of this click still runs
    EXPECT_EQ(first, before + 1);
    // Zero includes the listener that the first handler added earlier in this same click, because
    // the remover ran after it.
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
}

// Each handler is guarded separately: an exception is logged with the button's hierarchy path and
// the next handler still runs. Nothing may escape into the frame loop, for bindings and listeners
// alike.
TEST_F(UiTest, ThrowingHandlersAreLoggedAndTheRestStillRun) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = CreateUiObject(eng, "Panel", canvas);
    Button* b = Box(panel, "Btn", {0, 0, 100, 100})->AddComponent<Button>();
    int ran = 0;
    b->Bind("Menu.Broken", [] { throw std::runtime_error("bound boom"); });
    b->onClick.AddListener([] { throw std::runtime_error("listener boom"); });
    b->onClick.AddListener([&] { ++ran; });
    // Panel is centred on the canvas, so the button is not at the screen's corner; the tap point
    // is taken from its actual screen rectangle.
    EXPECT_NO_THROW(Tap(RectCenter(ScreenRectOf(b->gameObject()))));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(eng.log().Contains("Exception in button click Canvas/Panel/Btn: bound boom"));
    EXPECT_TRUE(eng.log().Contains("Exception in button click Canvas/Panel/Btn: listener boom"));
}

// The fixture registers Input first, and here the order is reversed. Two frames must still be
// enough for the click, so event handling cannot depend on registration order.
TEST_F(UiTest, ClicksLandOnTheReleaseFrameWhicheverServiceCameFirst) {
    // A fresh engine with the event system provided before Input: it must still see this frame's input.
    Engine e;
    e.log().SetQuiet(true);
    e.Provide<UiEvents>(std::make_unique<UiEvents>(e));
    Input* in = e.Provide<Input>(std::make_unique<Input>(e));
    GameObject* canvas = CreateUiObject(e, "Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    GameObject* o = CreateUiObject(e, "Btn", canvas);
    o->AddComponent<Image>();
    int clicks = 0;
    o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    in->QueuePointerDown({240, 400});
    in->QueuePointerUp({240, 400});
    e.Frame(1.0 / 60);
    e.Frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

// fill() returns a value within 0..1 whatever was assigned to fillAmount. NaN needs its own case
// because comparisons with it are false, so a plain min/max clamp could let it through; it must
// read as 0.
TEST_F(UiTest, ImageFillIsClampedForReadersAndNativeSizeFollowsTheSprite) {
    GameObject* canvas = MakeCanvas();
    auto* img = Box(canvas, "Bar", {0, 0, 10, 10})->GetComponent<Image>();
    struct Case {
        float set, read;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        img->fillAmount = c.set;
        EXPECT_EQ(img->fill(), c.read) << c.set;
    }
    img->SetNativeSize();  // no sprite: unchanged
    EXPECT_EQ(img->GetComponent<RectTransform>()->sizeDelta, (Vec2{10, 10}));
    // The sprite made from a 64x16 texture gives the rectangle that size, one unit per texel.
    img->sprite = MakeSprite(MakeSolidTexture("bar", 64, 16, Color::white()));
    img->SetNativeSize();
    EXPECT_EQ(img->GetComponent<RectTransform>()->sizeDelta, (Vec2{64, 16}));
}

// Pins the name strings and the order of components, which is the order of adding. RectTransform
// comes first because CreateUiObject supplies it before MakeCanvas adds the canvas and scaler.
TEST_F(UiTest, TypeNamesAreTheToolkitNames) {
    GameObject* o = MakeCanvas();
    o->AddComponent<Image>();
    o->AddComponent<Text>();
    o->AddComponent<Button>();
    o->AddComponent<Mask>();
    o->AddComponent<RectMask2D>();
    std::string names;
    for (const auto& c : o->components()) names += std::string(c->TypeName()) + ",";
    EXPECT_EQ(names, "RectTransform,Canvas,CanvasScaler,Image,Text,Button,Mask,RectMask2D,");
}

}  // namespace

/*
 * Drives sliders and tweens on UI objects through a real engine, stepped by hand at a fixed frame
 * length, and checks the state they leave behind; nothing is drawn. The base fixture owns the
 * engine and registers the tween service, and two derived fixtures build a small object tree on
 * top of it. Slider tests set values and bounds, then read the value, the anchors of the fill and
 * handle, and a record of notifications. Tween tests start tweens from a shared table of cases,
 * advance frames and compare the components with their end values. Objects and components belong
 * to the engine, so the fixtures hold plain pointers that go stale once a test destroys their
 * target.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct UiCourtTest : ::testing::Test {
    UiCourtTest() { eng.log().SetQuiet(true); }
    // Time moves only here, so durations translate to frame counts: a 0.5 s tween needs about 30
    // calls at 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kFrame);
    }
    Engine eng;
    // Must stay declared after eng: members are initialised in declaration order, and this
    // initialiser uses the engine. The service is handed over by unique_ptr, so this is a
    // non-owning pointer.
    Tweens* tweens = eng.Provide<Tweens>(std::make_unique<Tweens>(eng));
};

// ---- Slider ----

struct SliderTest : UiCourtTest {
    SliderTest() {
        GameObject* obj = CreateUiObject(eng, "Slider", nullptr);
        slider = obj->AddComponent<Slider>();
        fill = CreateUiObject(eng, "Fill", obj)->GetComponent<RectTransform>();
        handle = CreateUiObject(eng, "Handle", obj)->GetComponent<RectTransform>();
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        // Records each notification in order, so tests can check both the values sent and how many
        // there were.
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ValueIsKeptInItsBoundsAndEachChangeIsHeardOnce) {
    struct Step {
        float set;
        float expected;
        bool heard;
    };
    const float inf = std::numeric_limits<float>::infinity();
    slider->SetMaxValue(10);
    // The steps run in sequence on one slider, so whether a change is heard depends on the step
    // before. 12 is clamped to 10 and heard because the value was 5; 15 is also clamped to 10, but
    // the value is already 10, so nothing is sent. Infinities clamp to the nearest bound like any
    // other number.
    const Step steps[] = {{5, 5, true},    {5, 5, false},     {12, 10, true},  {15, 10, false},
                          {-3, 0, true},   {inf, 10, true},   {-inf, 0, true}, {0, 0, false},
                          {2.25f, 2.25f, true}};
    for (const Step& s : steps) {
        const size_t before = heard.size();
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.expected) << s.set;
        ASSERT_EQ(heard.size(), before + (s.heard ? 1 : 0)) << s.set;
        if (s.heard) {
            EXPECT_EQ(heard.back(), s.expected);
        }
    }
    // Whole numbers round the value, and rounding to the same number is no change.
    heard.clear();
    // The value is 2.25 here, so switching the mode on rounds it to 2 and notifies at once. Then
    // 2.4 rounds to 2, which is no change, and 6.6 rounds to 7, leaving exactly two entries.
    slider->SetWholeNumbers(true);
    EXPECT_EQ(slider->value(), 2.0f);
    slider->SetValue(2.4f);
    slider->SetValue(6.6f);
    EXPECT_EQ(heard, (std::vector<float>{2.0f, 7.0f}));
    // Not a number is refused and logged.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_TRUE(eng.log().Contains("not a number"));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SliderTest, BoundsChangesKeepTheValueInsideAndSilentSetsStaySilent) {
    slider->SetMaxValue(800);
    slider->SetValueWithoutNotify(600);
    EXPECT_EQ(slider->value(), 600.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);  // the visuals follow even a silent set
    // Lowering the maximum below the current 600 pulls the value down to 500, and that change is
    // notified although the earlier silent set was not.
    slider->SetMaxValue(500);
    EXPECT_EQ(slider->value(), 500.0f);
    EXPECT_EQ(heard, std::vector<float>{500.0f});
    // With both bounds at 500 the fraction would be 0/0, so the slider has to report 0 instead of
    // dividing.
    slider->SetMinValue(500);
    EXPECT_EQ(slider->normalizedValue(), 0.0f);  // equal bounds
    slider->SetMinValue(900);                     // given the wrong way round: kept in [500, 900]
    EXPECT_EQ(slider->value(), 500.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
    // Interpolation still runs from min to max when they are reversed: 900 + 0.25 * (500 - 900) =
    // 800. The same formula explains why 500 has the normalised value 1 just above.
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 800.0f);
}

TEST_F(SliderTest, FillAndHandleAnchorsFollowTheValueInEachDirection) {
    struct Case {
        SliderDirection dir;
        Vec2 fillMin, fillMax, handleMin, handleMax;
    };
    // Along the slider's axis the fill spans from the starting edge to the value, while both
    // handle anchors sit at the value itself. Reversed directions measure from the far edge, so
    // 0.3 lands at 1 - 0.3 = 0.7. Across the axis both stretch from 0 to 1.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {0, 0}, {0.3f, 1}, {0.3f, 0}, {0.3f, 1}},
        {SliderDirection::RightToLeft, {0.7f, 0}, {1, 1}, {0.7f, 0}, {0.7f, 1}},
        {SliderDirection::BottomToTop, {0, 0}, {1, 0.3f}, {0, 0.3f}, {1, 0.3f}},
        {SliderDirection::TopToBottom, {0, 0.7f}, {1, 1}, {0, 0.7f}, {1, 0.7f}},
    };
    // Set once before the loop, so SetDirection alone has to re-place the anchors.
    slider->SetValue(0.3f);
    for (const Case& c : cases) {
        slider->SetDirection(c.dir);
        const int d = static_cast<int>(c.dir);
        EXPECT_NEAR(fill->anchorMin.x, c.fillMin.x, 1e-6f) << d;
        EXPECT_NEAR(fill->anchorMin.y, c.fillMin.y, 1e-6f) << d;
        EXPECT_NEAR(fill->anchorMax.x, c.fillMax.x, 1e-6f) << d;
        EXPECT_NEAR(fill->anchorMax.y, c.fillMax.y, 1e-6f) << d;
        EXPECT_NEAR(handle->anchorMin.x, c.handleMin.x, 1e-6f) << d;
        EXPECT_NEAR(handle->anchorMin.y, c.handleMin.y, 1e-6f) << d;
        EXPECT_NEAR(handle->anchorMax.x, c.handleMax.x, 1e-6f) << d;
        EXPECT_NEAR(handle->anchorMax.y, c.handleMax.y, 1e-6f) << d;
    }
    // A fill destroyed with its object is simply no longer placed.
    eng.Destroy(fill->gameObject());
    Frames(1);
    slider->SetValue(0.9f);
    EXPECT_EQ(slider->fillRect(), nullptr);
    // The direction is still TopToBottom from the last case, so 0.9 puts the handle at 1 - 0.9 =
    // 0.1.
    EXPECT_NEAR(handle->anchorMin.y, 0.1f, 1e-6f);
}

TEST_F(SliderTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    slider->onValueChanged.RemoveAllListeners();
    int later = 0;
    // Registered ahead of the counter, so the counter is reached only if the exception is caught
    // per listener.
    slider->onValueChanged.AddListener([](float) { throw std::runtime_error("boom"); });
    slider->onValueChanged.AddListener([&later](float) { ++later; });
    slider->SetValue(0.5f);
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(eng.log().Contains("boom"));
}

// ---- UI tweens ----

struct UiTweenTest : UiCourtTest {
    UiTweenTest() {
        obj = CreateUiObject(eng, "Label", nullptr);
        rect = obj->GetComponent<RectTransform>();
        image = obj->AddComponent<Image>();
        // The text sits on a child object, so its tweens belong to a different object than those
        // of the rect and image.
        child = CreateUiObject(eng, "Text", obj);
        text = child->AddComponent<Text>();
        Reset();
    }
    // Start values differ from the end value of every tween case, otherwise the "too early" check
    // would fail. Cases also rely on the untouched parts: AnchorPosMoveX expects y to remain 200,
    // and the image's AlphaFade expects the red set here.
    void Reset() {
        rect->anchoredPosition = {10, 200};
        image->color = {1, 0, 0, 1};
        image->fillAmount = 0;
        text->color = {1, 1, 0, 1};
    }
    GameObject* obj = nullptr;
    GameObject* child = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
};

// The functions take the fixture as an argument, so the table can be built without one. atEnd
// compares exactly, so a tween has to land on its end value and not merely near it.
struct TweenCase {
    std::string name;
    std::function<Tween(UiTweenTest&)> build;
    std::function<bool(UiTweenTest&)> atEnd;
};

std::vector<TweenCase> TweenCases() {
    return {
        {"AnchorPosMove", [](UiTweenTest& t) { return AnchorPosMove(*t.tweens, t.rect, {-5, -100}, 0.5f); },
         [](UiTweenTest& t) { return t.rect->anchoredPosition == Vec2{-5, -100}; }},
        {"AnchorPosMoveX", [](UiTweenTest& t) { return AnchorPosMoveX(*t.tweens, t.rect, 80, 0.5f); },
         [](UiTweenTest& t) { return t.rect->anchoredPosition == Vec2{80, 200}; }},
        {"AnchorPosMoveY", [](UiTweenTest& t) { return AnchorPosMoveY(*t.tweens, t.rect, 350, 0.5f); },
         [](UiTweenTest& t) { return t.rect->anchoredPosition == Vec2{10, 350}; }},
        {"ColorFade image", [](UiTweenTest& t) { return ColorFade(*t.tweens, t.image, Color{0, 0, 0, 0.5f}, 0.5f); },
         [](UiTweenTest& t) { return t.image->color == Color{0, 0, 0, 0.5f}; }},
        {"ColorFade text", [](UiTweenTest& t) { return ColorFade(*t.tweens, t.text, Color{1, 1, 0, 0}, 0.5f); },
         [](UiTweenTest& t) { return t.text->color == Color{1, 1, 0, 0}; }},
        {"AlphaFade image", [](UiTweenTest& t) { return AlphaFade(*t.tweens, t.image, 0.25f, 0.5f); },
         [](UiTweenTest& t) { return t.image->color == Color{1, 0, 0, 0.25f}; }},
        {"AlphaFade text", [](UiTweenTest& t) { return AlphaFade(*t.tweens, t.text, 0.0f, 0.5f); },
         [](UiTweenTest& t) { return t.text->color == Color{1, 1, 0, 0}; }},
        {"FillAmountTo", [](UiTweenTest& t) { return FillAmountTo(*t.tweens, t.image, 0.8f, 0.5f); },
         [](UiTweenTest& t) { return t.image->fillAmount == 0.8f; }},
    };
}

TEST_F(UiTweenTest, EachReachesItsEndAndCompletes) {
    for (const TweenCase& c : TweenCases()) {
        Reset();
        int done = 0;
        Tween tw = c.build(*this).OnComplete([&done] { ++done; });
        ASSERT_TRUE(tw.active()) << c.name;
        // 15 frames are 0.25 s, half of each tween; the 20 after them bring the total to about
        // 0.58 s, past the 0.5 s end.
        Frames(15);
        EXPECT_FALSE(c.atEnd(*this)) << c.name << " at the end too early";
        Frames(20);
        EXPECT_TRUE(c.atEnd(*this)) << c.name;
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_FALSE(tw.active()) << c.name;
    }
}

TEST_F(UiTweenTest, TweensDieWithTheirObject) {
    // Destroying the label mid-tween: nothing is written afterwards, nothing completes (ASan checks
    // that no freed component is touched).
    int done = 0;
    std::vector<Tween> all;
    for (const TweenCase& c : TweenCases()) all.push_back(c.build(*this).OnComplete([&done] { ++done; }));
    Frames(5);
    EXPECT_TRUE(tweens->IsTweening(obj));
    eng.Destroy(obj);
    // 40 frames are about 0.67 s, so a tween that outlived its object would have had time to
    // complete and raise done.
    Frames(40);
    for (const Tween& tw : all) EXPECT_FALSE(tw.active());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens->activeCount(), 0u);
    // A dead or missing target gives an empty handle.
    EXPECT_FALSE(AlphaFade(*tweens, static_cast<Image*>(nullptr), 0, 1).active());
    EXPECT_FALSE(AnchorPosMove(*tweens, static_cast<RectTransform*>(nullptr), {}, 1).active());
}

TEST_F(UiTweenTest, KillOnTheObjectAndAComponentDestroyedAlone) {
    Tween fade = AlphaFade(*tweens, text, 0, 1.0f);  // on the child object's token
    Tween move = AnchorPosMoveY(*tweens, rect, 350, 1.0f);
    Frames(3);
    // Kill reaches only tweens owned by this object: the move stops, but the fade on the child's
    // text carries on.
    tweens->Kill(obj);
    EXPECT_FALSE(move.active());
    EXPECT_TRUE(fade.active());
    // The image alone goes; its object and its tweens' owner live on, but the image is not written.
    Tween fill = FillAmountTo(*tweens, image, 1.0f, 0.5f);
    Frames(2);
    eng.Destroy(image);
    Frames(60);
    EXPECT_TRUE(obj->alive());
    EXPECT_FALSE(fill.active());
    // The fade has had 3 + 2 + 60 = 65 frames, more than its one second, so it has run to its end
    // despite the kill and the destroyed image.
    EXPECT_EQ(text->color.a, 0.0f);
}

}  // namespace

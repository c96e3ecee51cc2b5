// The UI pass on an offscreen context: what the scene graph's canvases hold, read back as pixels.
// Canvases here have no scaler, so one layout unit is one pixel and rectangles are exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl_textures.h"
#include "platform/render/render_service.h"
#include "platform/render/ui_pass.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/window/offscreen_gl.h"

using namespace engine;

namespace {

constexpr int kW = 200, kH = 120;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct UiRender : ::testing::Test {
    void SetUp() override {
        auto made = OffscreenGl::Create(kW, kH);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<OffscreenGl>>(made))
            << std::get<std::string>(made);
        gl = std::move(std::get<std::unique_ptr<OffscreenGl>>(made));
        eng.log().SetQuiet(true);
        input->SetScreenSize(kW, kH);
        GameObject* cam = eng.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->backgroundColor = Color::black();
        renderer = RenderService::Create(eng.log());
        ASSERT_TRUE(renderer);
    }

    GameObject* MakeCanvas(int order = 0) {
        GameObject* c = CreateUiObject(eng, "Canvas", nullptr);
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // A UI object whose rectangle is r in its parent's units, from the parent's bottom-left corner.
    GameObject* Box(GameObject* parent, Rect r, const std::string& name = "Box") {
        GameObject* o = CreateUiObject(eng, name, parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    Image* ImageBox(GameObject* parent, Rect r, Color c) {
        auto* img = Box(parent, r, "Image")->AddComponent<Image>();
        img->color = c;
        return img;
    }

    void Draw() {
        renderer->DrawFrame(eng, kW, kH);
        pixels = renderer->ReadPixels(kW, kH);
    }
    // x, y from the bottom-left corner, as the UI lays out.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Every pixel of the screen: `inside` within r, `outside` elsewhere; the first few misses reported.
    void ExpectCovers(const Rect& r, Rgb inside, Rgb outside, const std::string& what) {
        int misses = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                const Rgb got = At(x, y);
                if (got == (in ? inside : outside)) continue;
                if (++misses <= 3) ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << got;
            }
        EXPECT_EQ(misses, 0) << what;
    }

    std::unique_ptr<OffscreenGl> gl;
    Engine eng;
    Input* input = eng.Provide<Input>(std::make_unique<Input>(eng));
    std::unique_ptr<RenderService> renderer;
    std::vector<uint8_t> pixels;
};

bool Dark(Rgb c) {
    return c.r + c.g + c.b < 3 * 128;
}

// The box around the dark pixels: min x, min y, max x, max y (bottom-left origin); x0 > x1 when none.
struct Box4 {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

TEST_F(UiRender, AnImageCoversExactlyItsRectInItsColourAndASpriteIsUpright) {
    GameObject* canvas = MakeCanvas();
    ImageBox(canvas, {20, 10, 40, 30}, {1, 0, 0, 1});
    Draw();
    ExpectCovers({20, 10, 40, 30}, {255, 0, 0}, {0, 0, 0}, "plain red image");
    // A sprite whose top row is green and bottom row blue, tinted by nothing: top half green.
    auto tex = std::make_shared<Texture>();
    tex->width = 1;
    tex->height = 2;
    tex->rgba = {0, 255, 0, 255, 0, 0, 255, 255};
    Image* sprite = ImageBox(canvas, {100, 20, 40, 80}, Color::white());
    sprite->sprite = MakeSprite(tex);
    Draw();
    EXPECT_EQ(At(120, 90), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(120, 30), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(99, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(140, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(renderer->stats().drawCalls, 2);  // the white texture, then the sprite's
}

TEST_F(UiRender, FilledImagesCoverTheirPart) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect covered;  // of the 80x40 image at (60, 40)
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {60, 40, 40, 40}},
        {FillMethod::Horizontal, 1, true, 0.25f, {120, 40, 20, 40}},
        {FillMethod::Vertical, 0, true, 0.5f, {60, 40, 80, 20}},
        {FillMethod::Vertical, 1, true, 0.5f, {60, 60, 80, 20}},
        // From the bottom, clockwise: bottom, left, top; half a turn is the left half.
        {FillMethod::Radial360, 0, true, 0.5f, {60, 40, 40, 40}},
        {FillMethod::Radial360, 0, false, 0.5f, {100, 40, 40, 40}},
        // From the top, a quarter turn clockwise: the top-right quarter.
        {FillMethod::Radial360, 2, true, 0.25f, {100, 60, 40, 20}},
        {FillMethod::Horizontal, 0, true, 0.0f, {0, 0, 0, 0}},
    };
    GameObject* canvas = MakeCanvas();
    Image* img = ImageBox(canvas, {60, 40, 80, 40}, Color::white());
    img->type = ImageType::Filled;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        Draw();
        ExpectCovers(c.covered, {255, 255, 255}, {0, 0, 0},
                     "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                         std::to_string(c.origin) + " amount " + std::to_string(c.amount));
    }
}

TEST_F(UiRender, MasksClipTheirChildrenAndNestedMasksIntersect) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = Box(canvas, {40, 20, 100, 60}, "Outer");
    outer->AddComponent<RectMask2D>();
    // A child spilling over the left and bottom edges of the outer mask.
    ImageBox(outer, {-30, -10, 60, 40}, {1, 0, 0, 1});
    // A scrolled-away child, wholly outside: not drawn at all.
    ImageBox(outer, {0, 200, 50, 50}, {0, 1, 0, 1});
    // An inner mask whose graphic is hidden, across the outer mask's right edge; its child fills it.
    GameObject* inner = Box(outer, {80, 30, 60, 60}, "Inner");
    inner->AddComponent<Image>()->color = {0, 1, 0, 1};
    inner->AddComponent<Mask>()->showMaskGraphic = false;
    ImageBox(inner, {-10, -10, 100, 100}, {0, 0, 1, 1});
    Draw();

    // The red child shows only inside the outer mask: x 40..70, y 20..50.
    EXPECT_EQ(At(40, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(69, 49), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(39, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(50, 19), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(70, 30), (Rgb{0, 0, 0}));
    // The blue grandchild shows only where both masks overlap: x 120..140, y 50..80.
    EXPECT_EQ(At(120, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(139, 79), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(119, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(140, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(130, 80), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(130, 49), (Rgb{0, 0, 0}));
    int green = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) green += At(x, y).g > 0;
    EXPECT_EQ(green, 0) << "neither the hidden mask graphic nor the scrolled-away child is drawn";
}

TEST_F(UiRender, AHigherSortingOrderIsOnTopWhateverTheHierarchyOrder) {
    GameObject* high = MakeCanvas(5);
    ImageBox(high, {50, 30, 60, 60}, {1, 0, 0, 1});
    GameObject* low = MakeCanvas(0);
    ImageBox(low, {30, 10, 60, 60}, {0, 0, 1, 1});
    // A third canvas of order 0, later in the hierarchy, covers the earlier one of its order.
    ImageBox(MakeCanvas(0), {10, 50, 30, 30}, {0, 1, 0, 1});
    Draw();
    EXPECT_EQ(At(70, 50), (Rgb{255, 0, 0}));  // high over low
    EXPECT_EQ(At(35, 60), (Rgb{0, 255, 0}));  // the later order-0 canvas over the earlier one
    EXPECT_EQ(At(35, 20), (Rgb{0, 0, 255}));
}

TEST_F(UiRender, ASlidersFillAndHandleFollowItsValue) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = Box(canvas, {20, 50, 160, 20}, "Slider");
    bar->AddComponent<Image>()->color = {0, 0, 1, 1};
    auto* slider = bar->AddComponent<Slider>();
    GameObject* fill = CreateUiObject(eng, "Fill", bar);
    fill->AddComponent<Image>()->color = {1, 0, 0, 1};
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    GameObject* handle = CreateUiObject(eng, "Handle", bar);
    handle->AddComponent<Image>()->color = {0, 1, 0, 1};
    handle->GetComponent<RectTransform>()->sizeDelta = {10, 0};
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    slider->SetHandleRect(handle->GetComponent<RectTransform>());
    slider->SetValue(0.25f);
    Draw();
    // The fill takes the first quarter (x 20..60); the 10-pixel handle is centred on its end.
    EXPECT_EQ(At(20, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(54, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(55, 69), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(64, 60), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(65, 60), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(179, 60), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(100, 70), (Rgb{0, 0, 0}));
}

TEST_F(UiRender, AHeldButtonDarkensItsImageOnlyWhileThePointerIsOnIt) {
    eng.Provide<UiEvents>(std::make_unique<UiEvents>(eng));
    GameObject* canvas = MakeCanvas();
    Image* img = ImageBox(canvas, {20, 20, 60, 40}, Color::white());
    img->gameObject()->AddComponent<Button>()->targetGraphic = img;
    auto frame = [&] {
        eng.Frame(1.0 / 60);
        Draw();
        return At(50, 40);
    };
    EXPECT_EQ(frame(), (Rgb{255, 255, 255}));
    input->QueuePointerDown({50, 40});
    const Rgb held = frame();
    EXPECT_LT(held.r, 230);
    EXPECT_GT(held.r, 150);
    input->QueuePointerMove({150, 100});
    EXPECT_EQ(frame(), (Rgb{255, 255, 255})) << "strayed off the button";
    input->QueuePointerMove({50, 40});
    EXPECT_EQ(frame(), held);
    input->QueuePointerUp({50, 40});
    EXPECT_EQ(frame(), (Rgb{255, 255, 255}));
}

struct TextRender : UiRender {
    // White ground, so a black text is dark pixels.
    void SetUp() override {
        UiRender::SetUp();
        eng.Find("Main Camera")->GetComponent<Camera>()->backgroundColor = Color::white();
    }
    Text* TextBox(GameObject* parent, Rect r, const std::string& s, int size, TextAnchor align) {
        auto* t = Box(parent, r, "Text")->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = align;
        return t;
    }
    Box4 DarkBox() const {
        Box4 b;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (Dark(At(x, y))) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
};

TEST_F(TextRender, ATextWrapsInsideItsRectAndIsAlignedThere) {
    struct Case {
        TextAnchor align;
        bool left, right, top, bottom;  // which edges the ink must come near
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::MiddleCenter, false, false, false, false},
        {TextAnchor::LowerRight, false, true, false, true},
    };
    GameObject* canvas = MakeCanvas();
    const Rect r{30, 10, 110, 100};
    Text* t = TextBox(canvas, r, "Wrapped words\nstay in\nthe box", 16, TextAnchor::UpperLeft);
    for (const Case& c : cases) {
        t->alignment = c.align;
        Draw();
        const Box4 ink = DarkBox();
        const std::string what = "alignment " + std::to_string(static_cast<int>(c.align));
        ASSERT_LE(ink.x0, ink.x1) << what << ": no dark pixels";
        EXPECT_GE(ink.x0, r.x) << what;
        EXPECT_LT(ink.x1, r.x + r.width) << what;
        EXPECT_GE(ink.y0, r.y) << what;
        EXPECT_LT(ink.y1, r.y + r.height) << what;
        EXPECT_GT(ink.y1 - ink.y0, 40) << what << ": three lines";
        EXPECT_EQ(c.left, ink.x0 < r.x + 4) << what;
        EXPECT_EQ(c.right, ink.x1 > r.x + r.width - 5) << what;
        EXPECT_EQ(c.top, ink.y1 > r.y + r.height - 8) << what;
        EXPECT_EQ(c.bottom, ink.y0 < r.y + 6) << what;
        if (c.align == TextAnchor::MiddleCenter) {
            EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, r.x + r.width / 2, 3) << what;
            EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, r.y + r.height / 2, 4) << what;
        }
    }
    // One long line with no breaks wraps at the width rather than running out of the box.
    t->text = "one two three four five six seven eight nine ten";
    t->alignment = TextAnchor::UpperLeft;
    Draw();
    const Box4 ink = DarkBox();
    EXPECT_LT(ink.x1, r.x + r.width);
    EXPECT_GT(ink.y1 - ink.y0, 40);
}

TEST_F(TextRender, RichTextColoursItsWordsAndAnUnchangedFrameRastersNothing) {
    GameObject* canvas = MakeCanvas();
    Text* plain = TextBox(canvas, {10, 70, 180, 40}, "Score 12", 20, TextAnchor::MiddleLeft);
    Text* rich = TextBox(canvas, {10, 10, 180, 40}, "<b>Best</b> <color=#ff0000>99</color>", 20,
                         TextAnchor::MiddleLeft);
    Draw();
    EXPECT_EQ(renderer->stats().texts, 2);
    EXPECT_EQ(renderer->stats().textRenders, 2);
    int red = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 190; ++x) red += At(x, y) == Rgb{255, 0, 0};
    EXPECT_GT(red, 20) << "the coloured word";

    Draw();
    EXPECT_EQ(renderer->stats().texts, 2);
    EXPECT_EQ(renderer->stats().textRenders, 0);

    plain->text = "Score 13";
    Draw();
    EXPECT_EQ(renderer->stats().textRenders, 1);
    rich->gameObject()->GetComponent<RectTransform>()->sizeDelta = {150, 40};
    Draw();
    EXPECT_EQ(renderer->stats().textRenders, 1);
    rich->gameObject()->SetActive(false);
    Draw();
    EXPECT_EQ(renderer->stats().texts, 1);
    EXPECT_EQ(renderer->stats().textRenders, 0);
}

TEST_F(TextRender, GlyphsAreDrawnAtTheCanvasScale) {
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    Text* t = TextBox(canvas, {5, 5, 90, 50}, "HH", 14, TextAnchor::LowerLeft);
    int heights[2] = {};
    for (int i = 0; i < 2; ++i) {
        scaler->scaleFactor = static_cast<float>(i + 1);
        Draw();
        EXPECT_EQ(renderer->stats().textRenders, 1) << "a new scale draws the glyphs again";
        const Box4 ink = DarkBox();
        heights[i] = ink.y1 - ink.y0 + 1;
        EXPECT_GE(ink.x0, 5 * (i + 1));
        EXPECT_GE(ink.y0, 5 * (i + 1));
    }
    // A capital H of a 14-unit DejaVu Sans is 10 units tall.
    EXPECT_NEAR(heights[0], 10, 1);
    EXPECT_NEAR(heights[1], 20, 1);
    (void)t;
}

TEST(UiRenderFonts, WithoutAFontTextsAreSkippedWithOneLogLine) {
    auto made = OffscreenGl::Create(64, 64);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<OffscreenGl>>(made)) << std::get<std::string>(made);
    auto gl = std::move(std::get<std::unique_ptr<OffscreenGl>>(made));
    Engine eng;
    eng.log().SetQuiet(true);
    eng.Provide<Input>(std::make_unique<Input>(eng))->SetScreenSize(64, 64);
    GameObject* canvas = CreateUiObject(eng, "Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    CreateUiObject(eng, "Label", canvas)->AddComponent<Text>()->text = "hello";
    CreateUiObject(eng, "Panel", canvas)->AddComponent<Image>();
    GlTextures textures;
    UiPass pass(eng.log(), textures, "/nonexistent/fonts/");
    FrameStats stats;
    pass.Draw(eng, 64, 64, stats);
    pass.Draw(eng, 64, 64, stats);
    int lines = 0;
    for (const std::string& l : eng.log().lines())
        lines += l.find("no font at /nonexistent/fonts/DejaVuSans.ttf") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(stats.texts, 0);
    EXPECT_EQ(stats.drawCalls, 2) << "the image is still drawn";
}

}  // namespace

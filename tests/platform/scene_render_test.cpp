// The 3D pass on an offscreen context: pixels prove that what the scene graph holds is drawn where
// the camera projects it, in its colour and texture, behind what is nearer, and that nothing else is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/cloth/cloth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/window/offscreen_gl.h"

using namespace engine;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Color kBackground{0.1f, 0.2f, 0.9f, 1};
const Rgb kBackgroundRgb{26, 51, 230};

// A portrait screen, a camera 5 m back from the origin at eye height 1, looking along +z.
class SceneRender : public ::testing::Test {
protected:
    static constexpr int kW = 120, kH = 200;

    void SetUp() override {
        auto made = OffscreenGl::Create(kW, kH);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<OffscreenGl>>(made)) << std::get<std::string>(made);
        gl_ = std::move(std::get<std::unique_ptr<OffscreenGl>>(made));
        e.log().SetQuiet(true);
        e.Provide<Input>(std::make_unique<Input>(e))->SetScreenSize(kW, kH);
        GameObject* camObj = e.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform().localPosition = {0, 1, -5};
        cam = camObj->AddComponent<Camera>();
        cam->backgroundColor = kBackground;
        renderer_ = RenderService::Create(e.log());
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        renderer_.reset();
        gl_.reset();
    }

    Renderer* Add(const char* name, const char* mesh, Vec3 at, Color color = Color::white(), GameObject* parent = nullptr) {
        GameObject* obj = e.CreateObject(name, parent);
        obj->transform().localPosition = at;
        auto* r = obj->AddComponent<Renderer>();
        r->mesh = mesh;
        r->material().color = color;
        return r;
    }

    void Draw() {
        renderer_->DrawFrame(e, kW, kH);
        pixels_ = renderer_->ReadPixels(kW, kH);
    }
    // The pixel a world point projects to (the read rows run top to bottom, the screen's y up).
    Rgb At(Vec3 world) const {
        const Vec3 s = cam->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    }
    Rgb Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Whether any pixel within `radius` of a world point's pixel passes `test`.
    template <class F>
    bool AnyAround(Vec3 world, int radius, F test) const {
        const Vec3 s = cam->WorldToScreenPoint(world);
        const int cx = static_cast<int>(s.x), cy = kH - 1 - static_cast<int>(s.y);
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (Pixel(x, y).r >= 0 && test(Pixel(x, y))) return true;
        return false;
    }

    Engine e;
    Camera* cam = nullptr;

private:
    std::unique_ptr<OffscreenGl> gl_;
    std::unique_ptr<RenderService> renderer_;
    std::vector<uint8_t> pixels_;
};

TEST_F(SceneRender, ASphereCoversItsCentrePixelInItsColourLitFromAbove) {
    Add("Ball", "sphere", {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    Draw();
    const Rgb centre = At({0, 1, 0});
    EXPECT_GT(centre.r, 110) << centre;
    EXPECT_LT(centre.g, 70) << centre;
    EXPECT_LT(centre.b, 70) << centre;
    // The sun is above: the top of the ball is brighter than its bottom.
    const Rgb top = At({0, 1.4f, -0.3f}), bottom = At({0, 0.6f, -0.3f});
    EXPECT_GT(top.r, bottom.r + 20) << top << " over " << bottom;
    // Beside the ball (its radius is 0.5) the background shows.
    EXPECT_TRUE(Near(At({0.8f, 1, 0}), kBackgroundRgb)) << At({0.8f, 1, 0});
}

// Every way of hiding an object hides it; the first case, nothing hidden, shows what is hidden.
TEST_F(SceneRender, OnlyActiveVisibleEnabledRenderersOfKnownMeshesDraw) {
    struct Case {
        const char* what;
        void (*hide)(Renderer&);
        bool drawn;
    };
    const Case cases[] = {
        {"shown", [](Renderer&) {}, true},
        {"invisible", [](Renderer& r) { r.visible = false; }, false},
        {"disabled", [](Renderer& r) { r.SetEnabled(false); }, false},
        {"object inactive", [](Renderer& r) { r.gameObject()->SetActive(false); }, false},
        {"parent inactive", [](Renderer& r) { r.gameObject()->transform().parent()->SetActive(false); }, false},
        {"scaled to nothing", [](Renderer& r) { r.gameObject()->transform().localScale = {0, 0, 0}; }, false},
        {"unknown mesh", [](Renderer& r) { r.mesh = "teapot"; }, false},
        {"no mesh", [](Renderer& r) { r.mesh.clear(); }, false},
    };
    GameObject* holder = e.CreateObject("Holder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer* r = Add("Box", "box", {0, 1, 0}, {0.9f, 0.9f, 0.1f, 1}, holder);
        c.hide(*r);
        Draw();
        EXPECT_EQ(!Near(At({0, 1, 0}), kBackgroundRgb), c.drawn) << At({0, 1, 0});
        e.DestroyImmediate(r->gameObject());
        holder->SetActive(true);
    }
}

// A ball whose picture is green on the side facing the camera (u 0.25..0.75) and blue behind: turned
// half a turn, or with its texture shifted by half, it shows blue.
TEST_F(SceneRender, ABallShowsItsTextureAsItsTransformTurnsIt) {
    auto tex = std::make_shared<Texture>();
    tex->width = 16;
    tex->height = 8;
    tex->rgba.resize(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool front = x >= 4 && x < 12;
            uint8_t* p = &tex->rgba[static_cast<size_t>(y * 16 + x) * 4];
            p[0] = 0;
            p[1] = front ? 255 : 0;
            p[2] = front ? 0 : 255;
            p[3] = 255;
        }
    Renderer* ball = Add("Ball", "sphere", {0, 1, 0});
    ball->material().mainTexture = tex;
    auto greenish = [](Rgb c) { return c.g > 90 && c.g > c.b + 50; };
    auto bluish = [](Rgb c) { return c.b > 90 && c.b > c.g + 50; };

    Draw();
    EXPECT_TRUE(greenish(At({0, 1, 0}))) << At({0, 1, 0});
    ball->transform().localRotation = Quat::AngleAxis(180, {0, 1, 0});
    Draw();
    EXPECT_TRUE(bluish(At({0, 1, 0}))) << At({0, 1, 0});
    ball->transform().localRotation = Quat::identity();
    ball->material().mainTextureOffset = {0.5f, 0};
    Draw();
    EXPECT_TRUE(bluish(At({0, 1, 0}))) << At({0, 1, 0});
}

// The strings follow the cloth's particles: a string on the near side shows white where the cloth
// puts it, and moves with the net.
TEST_F(SceneRender, TheNetIsDrawnWhereTheClothIs) {
    Renderer* net = Add("Net", "net", {0, 1.4f, 0});
    Cloth* cloth = net->gameObject()->AddComponent<Cloth>();
    ASSERT_GT(cloth->particleCount(), 0);
    // The column that hangs nearest the camera (the segment at -z) and its mid-point between the
    // first two rings.
    auto nearString = [&] {
        const int s = cloth->segmentCount();
        int best = 0;
        for (int i = 0; i < s; ++i)
            if (cloth->positions()[static_cast<size_t>(i)].z < cloth->positions()[static_cast<size_t>(best)].z) best = i;
        return (cloth->positions()[static_cast<size_t>(best)] + cloth->positions()[static_cast<size_t>(s + best)]) * 0.5f;
    };
    auto white = [](Rgb c) { return c.r > 150 && c.g > 150; };
    const Vec3 before = nearString();
    Draw();
    EXPECT_TRUE(AnyAround(before, 1, white)) << At(before);

    net->gameObject()->transform().localPosition = {1.2f, 1.4f, 0};
    cloth->Step(0.02f);  // the rim jumped: the whole net goes with it
    const Vec3 after = nearString();
    ASSERT_GT(after.x - before.x, 1.0f);
    Draw();
    EXPECT_TRUE(AnyAround(after, 1, white)) << At(after);
    EXPECT_FALSE(AnyAround(before, 1, white)) << At(before);
}

// The near box is small (its size is 0.5): it covers the centre in red, and the far green box shows
// round it, in whichever order the two were created.
TEST_F(SceneRender, ANearBoxHidesAFarOneWhicheverComesFirst) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        GameObject* holder = e.CreateObject("Holder");
        auto addNear = [&] { Add("Near", "box", {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1}, holder)->size = {0.5f, 0.5f, 0.5f}; };
        auto addFar = [&] { Add("Far", "box", {0, 1, 2}, {0.1f, 0.9f, 0.1f, 1}, holder)->size = {3, 3, 0.5f}; };
        if (nearFirst) addNear();
        addFar();
        if (!nearFirst) addNear();
        Draw();
        const Rgb centre = At({0, 1, -0.25f}), beside = At({0.5f, 1, -0.25f});
        EXPECT_TRUE(centre.r > 100 && centre.g < 60) << centre;
        EXPECT_TRUE(beside.g > 100 && beside.r < 60) << beside;
        e.DestroyImmediate(holder);
    }
}

// Each mesh the game names draws something at the place its object stands.
TEST_F(SceneRender, EveryNamedMeshDrawsWhereItsObjectIs) {
    struct Case {
        const char* mesh;
        Vec3 at;     // where the object stands
        Vec3 probe;  // a point of the mesh the camera sees
        Vec3 size{1, 1, 1};
    };
    const Case cases[] = {
        {"box", {0, 1, 0}, {0, 1, -0.5f}},
        {"sphere", {0, 1, 0}, {0, 1, -0.5f}},
        {"plane", {0, 0, 0}, {0, 0, 0}},
        {"billboard", {0, 1, 0}, {0, 1, 0}},
        {"indicator", {0, 1, 0}, {0, 1, 0}},
        {"rim", {0, 1, 0}, {0, 1, -0.24f}, {0.5f, 0.05f, 0.5f}},
        {"human", {0, 0, 0}, {0, 1.2f, -0.11f}},
        {"vehicle", {0, 0, 2}, {0, 0.7f, -0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        Renderer* r = Add("Thing", c.mesh, c.at, {0.9f, 0.9f, 0.2f, 1});
        r->size = c.size;
        Draw();
        EXPECT_FALSE(Near(At(c.probe), kBackgroundRgb, 12)) << At(c.probe);
        e.DestroyImmediate(r->gameObject());
        Draw();
        EXPECT_TRUE(Near(At(c.probe), kBackgroundRgb)) << At(c.probe);
    }
}

// A person standing covers the pixel of its chest; dying, it lies down on its back along the ground.
TEST_F(SceneRender, ADyingPersonLiesDown) {
    Renderer* person = Add("Person", "human", {0, 0, 0}, {0.9f, 0.2f, 0.2f, 1});
    auto* animator = person->gameObject()->AddComponent<Animator>();
    animator->AddState("HumanIdle00", 2.0f, true);
    animator->AddState("HumanDying1", 1.2f, false);
    animator->Play("HumanIdle00");
    const Vec3 chest{0, 1.2f, -0.11f}, lyingChest{0, 0.2f, -1.3f};
    Draw();
    EXPECT_FALSE(Near(At(chest), kBackgroundRgb, 12)) << At(chest);
    EXPECT_TRUE(Near(At(lyingChest), kBackgroundRgb)) << At(lyingChest);
    animator->Play("HumanDying1");
    animator->Advance(2.0f);
    Draw();
    EXPECT_TRUE(Near(At(chest), kBackgroundRgb)) << At(chest);
    EXPECT_FALSE(Near(At(lyingChest), kBackgroundRgb, 12)) << At(lyingChest);
}

// Particles glow in their system's colour where they are; a ball high over a floor darkens the floor
// under it unless it casts no shadow.
TEST_F(SceneRender, ParticlesGlowAndABallCastsASoftShadow) {
    GameObject* spark = e.CreateObject("Sparks");
    spark->transform().localPosition = {-0.8f, 1.5f, 0};
    auto* ps = spark->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 0.4f;
    ps->startColor = {1, 0.2f, 0.1f, 1};
    ps->Emit(3);
    Add("Floor", "box", {0, -0.5f, 0}, {0.6f, 0.6f, 0.6f, 1})->size = {20, 1, 20};
    Renderer* ball = Add("Ball", "sphere", {0.6f, 0.9f, 0}, Color::white());
    ball->size = {0.4f, 0.4f, 0.4f};
    const Vec3 under{0.6f, 0, 0}, open{-1.2f, 0, 0};
    Draw();
    const Rgb glow = At(spark->transform().position());
    EXPECT_GT(glow.r, kBackgroundRgb.r + 100) << glow;
    const Rgb shaded = At(under), lit = At(open);
    EXPECT_LT(shaded.r, lit.r - 20) << shaded << " against " << lit;
    ball->castShadow = false;
    Draw();
    EXPECT_TRUE(Near(At(under), At(open), 4)) << At(under) << " against " << At(open);
}

TEST_F(SceneRender, WithoutAMainCameraOnlyTheClearIsDrawn) {
    Add("Ball", "sphere", {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    cam->SetEnabled(false);
    Draw();
    const Rgb centre = Pixel(kW / 2, kH / 2);
    EXPECT_TRUE(centre.r < 40 && centre.g < 40 && centre.b < 40) << centre;
}

}  // namespace

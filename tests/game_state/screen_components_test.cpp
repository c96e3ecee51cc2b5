// The screen-fitting components and the small view components: the canvas helpers (the safe area,
// the one watcher, orientation and resize events), the background picked by the screen's shape, the
// frame-rate cap, the frame-by-frame picture animation, and the connection-error panel; and where the
// scenes carry them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ui_builders.h"
#include "content/game_content.h"
#include "game_state/canvas_helper.h"
#include "game_state/check_bg_image.h"
#include "game_state/frame_rate_adjuster.h"
#include "game_state/internet_error.h"
#include "game_state/play_list_sprites.h"
#include "game_state/test_app.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

using engine::Vec2;

// A headless engine with a screen and a device, and the helpers' shared state as at a fresh launch.
class Screen : public ::testing::Test {
protected:
    // The helpers' list, last-seen values and events are static and outlive a test, so they are
    // cleared before anything is created. The reset also drops listeners, so the counting ones
    // must be added after it.
    Screen() {
        CanvasHelper::ResetStatics();
        input = e.Provide(std::make_unique<engine::Input>(e));
        device = e.Provide(std::make_unique<engine::Device>());
        CanvasHelper::onOrientationChange.AddListener([this] { ++orientationEvents; });
        CanvasHelper::onResolutionChange.AddListener([this] { ++resolutionEvents; });
    }
    // The listeners hold this fixture's address. They are dropped here, before the members go, so
    // that no later event can reach a fixture that no longer exists.
    ~Screen() override { CanvasHelper::ResetStatics(); }

    // Input and Device each keep a screen size of their own. Both are set together so that code
    // reading either one sees the same screen.
    void SetScreen(int w, int h) {
        input->SetScreenSize(w, h);
        device->SetScreenSize(w, h);
    }
    void Frames(int n) {
        // A fixed step of a sixtieth of a second, so results depend on the number of frames and
        // not on the speed of the machine.
        for (int i = 0; i < n; ++i) e.Frame(1.0 / 60.0);
    }
    // A canvas as the scenes build it; its SafeArea.
    engine::GameObject* SceneCanvas(const std::string& name) { return content::MakeCanvas(e, name); }
    // A canvas with a helper and no SafeArea child.
    CanvasHelper* BareCanvas(const std::string& name) {
        // The helper joins the static list as soon as it is added, so the order in which canvases
        // are made decides which helper is first.
        engine::GameObject* canvas = engine::CreateUiObject(e, name, nullptr);
        canvas->AddComponent<engine::Canvas>();
        return canvas->AddComponent<CanvasHelper>();
    }
    // MakeCanvas hands back the SafeArea child, while the helper sits on the canvas above it,
    // hence the step to the parent.
    static CanvasHelper* HelperOf(engine::GameObject* safeArea) {
        return safeArea->transform().parent()->GetComponent<CanvasHelper>();
    }
    static engine::RectTransform* Rt(engine::GameObject* obj) { return obj->GetComponent<engine::RectTransform>(); }

    // The engine takes ownership of the input and the device; the two pointers below only borrow
    // them and are valid as long as it lives.
    engine::Engine e;
    engine::Input* input = nullptr;
    engine::Device* device = nullptr;
    int orientationEvents = 0;
    int resolutionEvents = 0;
};

// The anchors are the safe rectangle's edges divided by the screen size. For the second case the
// bottom is 100 / 2000 = 0.05 and the top (100 + 1800) / 2000 = 0.95; for the third the left is 80
// / 2000 = 0.04 and the right (80 + 1840) / 2000 = 0.96.
TEST_F(Screen, ASafeAreaSmallerThanTheScreenAnchorsTheSafeAreaChildToIt) {
    struct Case {
        int w, h;
        engine::ScreenRect safe;
        Vec2 anchorMin, anchorMax;
    } cases[] = {
        {480, 800, {0, 0, 480, 800}, {0, 0}, {1, 1}},
        {1000, 2000, {0, 100, 1000, 1800}, {0, 0.05f}, {1, 0.95f}},   // a notch and a home bar
        {2000, 1000, {80, 0, 1840, 1000}, {0.04f, 0}, {0.96f, 1}},   // a phone on its side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // Each case starts from cleared statics, so its own helper is the first in the list and no
        // size from the previous case is remembered.
        CanvasHelper::ResetStatics();
        SetScreen(c.w, c.h);
        // The safe area has to be in place before the first frame. No platform name is set, so the
        // helper acts as on a desktop and would not refit for a later change.
        device->SetSafeArea(c.safe);
        engine::GameObject* safeArea = SceneCanvas("Canvas");
        Frames(1);  // the helper fits it when it starts
        EXPECT_NEAR(Rt(safeArea)->anchorMin.x, c.anchorMin.x, 1e-6);
        EXPECT_NEAR(Rt(safeArea)->anchorMin.y, c.anchorMin.y, 1e-6);
        EXPECT_NEAR(Rt(safeArea)->anchorMax.x, c.anchorMax.x, 1e-6);
        EXPECT_NEAR(Rt(safeArea)->anchorMax.y, c.anchorMax.y, 1e-6);
        // The offsets stay, so the child covers exactly the safe part of the screen.
        EXPECT_EQ(Rt(safeArea)->offsetMin(), (Vec2{0, 0}));
        EXPECT_EQ(Rt(safeArea)->offsetMax(), (Vec2{0, 0}));
        // Turns the anchors back into pixels, which checks them together with the zero offsets
        // against the rectangle the device reported.
        const engine::Rect r = Rt(safeArea)->ScreenRect();
        EXPECT_NEAR(r.x, c.safe.x, 0.01);
        EXPECT_NEAR(r.y, c.safe.y, 0.01);
        EXPECT_NEAR(r.width, c.safe.width, 0.01);
        EXPECT_NEAR(r.height, c.safe.height, 0.01);
        // Removes the whole canvas, not just the SafeArea child, so that its helper is gone before
        // the next case.
        e.DestroyImmediate(safeArea->transform().parent());
        Frames(1);
    }
}

TEST_F(Screen, TwoCanvasesOnlyTheFirstWatchesAndASafeAreaChangeRefitsBoth) {
    // Under a phone's platform name the watcher follows safe-area changes and turns; with the
    // default name it follows resizes instead.
    device->SetPlatformName("Android");
    engine::GameObject* first = SceneCanvas("First");
    engine::GameObject* second = SceneCanvas("Second");
    Frames(1);
    ASSERT_EQ(CanvasHelper::helpers().size(), 2u);
    // The list keeps the order of creation, and only the helper at index 0 watches the screen for
    // all of them.
    EXPECT_EQ(CanvasHelper::helpers()[0].get(), HelperOf(first));
    EXPECT_EQ(CanvasHelper::helpers()[1].get(), HelperOf(second));

    // On the 480x800 screen this gives 80 / 800 = 0.1 at the bottom and (80 + 640) / 800 = 0.9 at
    // the top, for both canvases, although only the first helper noticed the change.
    device->SetSafeArea({0, 80, 480, 640});
    Frames(1);
    for (engine::GameObject* s : {first, second}) {
        EXPECT_FLOAT_EQ(Rt(s)->anchorMin.y, 0.1f) << s->transform().parent()->name();
        EXPECT_FLOAT_EQ(Rt(s)->anchorMax.y, 0.9f) << s->transform().parent()->name();
    }
    // Only the width and height are remembered here, not the position of the safe area.
    EXPECT_EQ(CanvasHelper::lastSafeAreaSize(), (CanvasHelper::Size{480, 640}));

    // With the first helper off nobody watches: the second never acts on its own.
    HelperOf(first)->SetEnabled(false);
    SetScreen(800, 480);
    device->SetSafeArea({40, 0, 760, 480});
    Frames(3);
    // Still the anchors of the earlier portrait safe area.
    EXPECT_FLOAT_EQ(Rt(second)->anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(Rt(second)->anchorMax.y, 0.9f);
    EXPECT_EQ(orientationEvents, 0);
    // Once the first is gone the second is first, and sees both changes.
    e.Destroy(first->transform().parent());
    // Destroy is deferred, unlike DestroyImmediate, so the frames have to cover both the removal
    // of the first canvas and the second helper's turn as watcher.
    Frames(2);
    ASSERT_EQ(CanvasHelper::helpers().size(), 1u);
    EXPECT_EQ(orientationEvents, 1);
    EXPECT_TRUE(CanvasHelper::isLandscape());
    EXPECT_EQ(CanvasHelper::lastOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(CanvasHelper::lastResolution(), (CanvasHelper::Size{800, 480}));
    // The second helper catches up with the latest state: 40 / 800 = 0.05 on the left, (40 + 760)
    // / 800 = 1 on the right, and the full height of 480.
    EXPECT_FLOAT_EQ(Rt(second)->anchorMin.x, 0.05f);
    EXPECT_FLOAT_EQ(Rt(second)->anchorMin.y, 0.0f);
    EXPECT_FLOAT_EQ(Rt(second)->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(Rt(second)->anchorMax.y, 1.0f);
    EXPECT_EQ(resolutionEvents, 0) << "a phone reports turns, not resizes";
}

TEST_F(Screen, AHelperWithoutASafeAreaTakesPartButChangesNothing) {
    device->SetPlatformName("IPhonePlayer");
    SetScreen(1000, 2000);
    // Made first on purpose: the helper without a SafeArea becomes the watcher and still has to
    // pass the change on to the other one.
    CanvasHelper* bare = BareCanvas("Bare");
    engine::GameObject* fitted = SceneCanvas("Fitted");
    Frames(1);
    ASSERT_EQ(CanvasHelper::helpers().size(), 2u);
    EXPECT_EQ(CanvasHelper::helpers()[0].get(), bare);
    // A missing SafeArea leaves the reference empty, and the helper does not create a child to
    // fill it.
    EXPECT_FALSE(bare->safeAreaTransform);
    EXPECT_EQ(bare->transform().childCount(), 0);

    device->SetSafeArea({0, 200, 1000, 1600});
    Frames(1);  // the bare helper watches, and the fitted one is refitted
    EXPECT_FLOAT_EQ(Rt(fitted)->anchorMin.y, 0.1f);
    EXPECT_EQ(bare->transform().childCount(), 0);
    // The canvas size is the first helper's; the safe-area size the first SafeArea's.
    const Vec2 canvasSize = CanvasHelper::GetCanvasSize(), safeSize = CanvasHelper::GetSafeAreaSize();
    EXPECT_EQ(canvasSize, (Vec2{1000, 2000})) << "a canvas without a scaler: one unit per pixel";
    const engine::Rect fittedRect = Rt(fitted)->rect();
    EXPECT_EQ(safeSize, (Vec2{fittedRect.width, fittedRect.height}));
    // The comparison is a ratio, 1600 / 2000 = 0.8, because each canvas measures in its own units
    // and the fitted one need not use one unit per pixel.
    EXPECT_NEAR(safeSize.y / CanvasHelper::helpers()[1]->rectTransform->rect().height, 0.8, 1e-5);
}

TEST_F(Screen, WithoutHelpersTheSizesAreEmptyAndWithoutASafeAreaTheCanvasSizeStands) {
    EXPECT_EQ(CanvasHelper::GetCanvasSize(), (Vec2{0, 0}));
    EXPECT_EQ(CanvasHelper::GetSafeAreaSize(), (Vec2{0, 0}));
    BareCanvas("Bare");
    // No SafeArea exists to measure, so the canvas size is returned instead: the default screen of
    // 480x800. No frame has run, so the answer does not wait for the helper to start.
    EXPECT_EQ(CanvasHelper::GetSafeAreaSize(), (Vec2{480, 800}));
}

TEST_F(Screen, ADesktopResizeRaisesOneResolutionChangeAndFollowsTheShape) {
    struct Case {
        int fromW, fromH, toW, toH;
        int events;
        bool landscape;
    } cases[] = {
        {800, 600, 600, 800, 1, false},
        {600, 800, 800, 600, 1, true},
        {800, 600, 800, 600, 0, false},  // the same size: nothing changed, nothing seen
        {600, 600, 700, 700, 1, false},  // square is not landscape here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toW) + "x" + std::to_string(c.toH));
        // The reset also removes the listeners added by the fixture, so both are added again; each
        // event is therefore counted once.
        CanvasHelper::ResetStatics();
        CanvasHelper::onResolutionChange.AddListener([this] { ++resolutionEvents; });
        CanvasHelper::onOrientationChange.AddListener([this] { ++orientationEvents; });
        // The counters belong to the fixture and would otherwise carry over from the previous
        // case.
        resolutionEvents = orientationEvents = 0;
        SetScreen(c.fromW, c.fromH);
        engine::GameObject* safeArea = SceneCanvas("Canvas");
        Frames(2);
        EXPECT_EQ(resolutionEvents, 0) << "the size at creation is the starting point";
        // Creation records the size but not the shape: even a start at 800x600 reports no
        // landscape until a change is seen. This is why the third case, which never changes,
        // expects false.
        EXPECT_FALSE(CanvasHelper::isLandscape());
        SetScreen(c.toW, c.toH);
        // Several frames, to show that one resize raises one event and not one per frame.
        Frames(5);
        EXPECT_EQ(resolutionEvents, c.events);
        EXPECT_EQ(orientationEvents, 0);
        EXPECT_EQ(CanvasHelper::isLandscape(), c.landscape);
        EXPECT_EQ(CanvasHelper::lastResolution(),
                  (CanvasHelper::Size{static_cast<float>(c.toW), static_cast<float>(c.toH)}));
        // The canvas goes before the next case resets the statics and makes its own, so the old
        // helper cannot watch alongside the new one.
        e.DestroyImmediate(safeArea->transform().parent());
    }
}

// No platform name is set here. The new safe area is neither applied to the anchors nor recorded
// as the last size, however many frames pass.
TEST_F(Screen, ADesktopNeverRefitsForASafeAreaChange) {
    engine::GameObject* safeArea = SceneCanvas("Canvas");
    Frames(1);
    device->SetSafeArea({0, 80, 480, 640});
    Frames(3);
    EXPECT_EQ(Rt(safeArea)->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(CanvasHelper::lastSafeAreaSize(), (CanvasHelper::Size{480, 800}));
}

TEST_F(Screen, TheBackgroundFollowsTheScreensShapeWhenCreatedOnly) {
    const auto portrait = content::BackgroundPicture(true), landscape = content::BackgroundPicture(false);
    EXPECT_LT(portrait->rect.width, portrait->rect.height);
    EXPECT_GT(landscape->rect.width, landscape->rect.height);
    struct Case {
        int w, h;
        bool portrait;
    } cases[] = {{480, 800, true}, {800, 480, false}, {600, 600, false}};
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        engine::GameObject* obj = engine::CreateUiObject(e, "Background", nullptr);
        // The picture is chosen when the object becomes active. It stays inactive until both
        // pictures are assigned; otherwise the choice would be made while they are still empty.
        obj->SetActive(false);
        auto* image = obj->AddComponent<engine::Image>();
        auto* pick = obj->AddComponent<CheckBGImage>();
        pick->imagePortrait = portrait;
        pick->imageLandscape = landscape;
        obj->SetActive(true);
        // Checked before any frame runs, so the choice belongs to the activation itself. A square
        // screen counts as landscape: portrait needs a height greater than the width.
        EXPECT_EQ(image->sprite, c.portrait ? portrait : landscape) << c.w << "x" << c.h;
        // Swaps the sides, for example 480x800 to 801x480, which would choose the other picture if
        // the component looked again.
        SetScreen(c.h + 1, c.w);
        Frames(2);
        EXPECT_EQ(image->sprite, c.portrait ? portrait : landscape) << "kept after a turn";
    }
}

TEST_F(Screen, TheFrameRateIsCappedAtSixtyWhenTheAdjusterIsCreated) {
    ASSERT_EQ(device->targetFrameRate(), -1);
    e.CreateObject("Settings")->AddComponent<FrameRateAdjuster>();
    // No frame has run: adding the component is enough to set the cap, replacing the -1 the device
    // starts with.
    EXPECT_EQ(device->targetFrameRate(), 60);
}

// A picture animation on an image, with named one-colour pictures.
class PictureAnimation : public Screen {
protected:
    // The list and flags are filled in after the component is added. That works because the
    // animation starts in the first frame, so callers may also change fields such as maxFrame
    // until then. The image and finish members point at the objects made by the latest call.
    PlayListSprites* Make(int pictures, bool loop, bool withFinish) {
        engine::GameObject* obj = engine::CreateUiObject(e, "Anim", nullptr);
        image = obj->AddComponent<engine::Image>();
        auto* anim = obj->AddComponent<PlayListSprites>();
        for (int i = 0; i < pictures; ++i)
            anim->listSprite.push_back(engine::MakeSprite(
                engine::MakeSolidTexture(std::to_string(i), 2, 2, engine::Color::white())));
        anim->isLoop = loop;
        if (withFinish) {
            finish = engine::CreateUiObject(e, "Done", nullptr);
            anim->showAffterFinish = finish;
        }
        return anim;
    }
    // The picture shown after each of n frames: its name, or "-" for none.
    std::string Shown(int frames) {
        // Each picture is named by its index, so with up to ten pictures the result has one
        // character per frame and can be read as a timeline.
        std::string out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            out += image->sprite ? image->sprite->name : "-";
        }
        return out;
    }
    engine::Image* image = nullptr;
    engine::GameObject* finish = nullptr;
};

TEST_F(PictureAnimation, ThreePicturesStepEverySixFramesThenOneStepWithoutAChange) {
    // Counting the starting frame as 1, steps fall on frames 6, 12, 18, 24, 30 and 36. Picture 0
    // therefore lasts 11 frames at first, picture 2 lasts 12 because of the step without a change,
    // and frame 36 already shows picture 1.
    Make(3, true, false);
    // Frame 1 starts it on picture 0; a step comes every 6th frame after that: picture 0 again,
    // 1, 2, a step at the end with no change, then 0.
    EXPECT_EQ(Shown(36), "00000000000"
                         "111111"
                         "222222"
                         "222222"
                         "000000"
                         "1");
}

TEST_F(PictureAnimation, ANonLoopingAnimationStopsOnItsLastPictureAndShowsWhatFollows) {
    PlayListSprites* anim = Make(2, false, true);
    Frames(1);
    EXPECT_FALSE(finish->activeSelf()) << "hidden at the start";
    // These are frames 2 to 17: picture 0 up to frame 11, then picture 1 from the step on frame
    // 12. The next step, on frame 18, finds no further picture and ends the animation.
    EXPECT_EQ(Shown(16), "0000000000111111");
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FALSE(finish->activeSelf());
    Frames(1);  // the end step
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_EQ(Shown(30), std::string(30, '1'));
    // The restart takes effect at once: picture 0 is back and the animation plays again before
    // another frame runs.
    anim->ReStart();
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(image->sprite->name, "0");
    EXPECT_EQ(anim->frameIndex, 0);
}

TEST_F(PictureAnimation, TheMaxFrameSetsTheStepAndAnEmptyListShowsNothing) {
    PlayListSprites* anim = Make(2, true, false);
    // With 0 a step comes in every frame, the starting one included. Two pictures then repeat
    // every three frames: 0, 1, and the end step that leaves 1 standing.
    anim->maxFrame = 0;
    EXPECT_EQ(Shown(7), "0110110");
    // This call points image at the new, empty animation, so the checks below no longer look at
    // the first one.
    PlayListSprites* empty = Make(0, true, false);
    Frames(30);
    EXPECT_EQ(image->sprite, nullptr);
    // Having nothing to show does not stop a looping animation; 30 frames cover several of its
    // steps.
    EXPECT_TRUE(empty->IsPlaying());
}

TEST_F(Screen, TheErrorPanelOutsideACourtOnlyHides) {
    engine::GameObject* panel = engine::CreateUiObject(e, "InternetError", nullptr);
    auto* error = panel->AddComponent<InternetError>();
    error->ButClose();
    EXPECT_FALSE(panel->activeSelf());
    // Closing the panel here must not ask for a scene change as well.
    EXPECT_FALSE(e.sceneLoadPending());
}

// The scenes of the game carry the components.
TEST(ScreenScenes, EveryCanvasOfEverySceneIsFittedAndHoldsItsInterfaceInItsSafeArea) {
    TestApp app;
    std::vector<std::string> scenes{"MenuScene", "RoomSelectorScene", "OpponentsScene", "GameOverScene"};
    // The courts are taken from the game's own list, so a court added there is checked without a
    // change to this test.
    for (const auto& court : app.gd()->ScenesList) scenes.push_back(court.SceneName);
    // A failed ASSERT leaves only this lambda, so the loop below still goes on to the other
    // scenes.
    auto check = [&](const std::string& scene) {
        SCOPED_TRACE(scene);
        // Counted so that a scene without a root canvas fails instead of passing with nothing
        // checked.
        int canvases = 0;
        for (engine::GameObject* root : app.e().Roots()) {
            if (!root->GetComponent<engine::Canvas>()) continue;
            ++canvases;
            auto* helper = root->GetComponent<CanvasHelper>();
            ASSERT_NE(helper, nullptr) << root->name();
            ASSERT_TRUE(helper->safeAreaTransform) << root->name();
            const engine::RectTransform& rt = *helper->safeAreaTransform;
            EXPECT_EQ(rt.gameObject()->name(), "SafeArea");
            // The test screen has no cut-outs, so a fitted SafeArea covers its whole canvas:
            // anchors from 0 to 1 and no offsets.
            EXPECT_EQ(rt.anchorMin, (Vec2{0, 0}));
            EXPECT_EQ(rt.anchorMax, (Vec2{1, 1}));
            EXPECT_EQ(rt.offsetMin(), (Vec2{0, 0}));
            EXPECT_EQ(rt.offsetMax(), (Vec2{0, 0}));
            // Only the connection dialog, which the game opens at run time, may sit beside it.
            for (engine::GameObject* child : root->transform().children())
                EXPECT_TRUE(child->name() == "SafeArea" || child->name() == "InternetDialog")
                    << child->name() << " under " << root->name();
        }
        EXPECT_GE(canvases, 1);
    };
    ASSERT_EQ(app.e().activeScene(), kFirstScene);
    // The first scene is already loaded when the app starts, so it is checked before the loop
    // loads the others.
    check(kFirstScene);
    for (const std::string& scene : scenes) {
        app.e().LoadScene(scene);
        // The frame lets the requested scene become active and its helpers start before they are
        // examined.
        app.Frames(1);
        ASSERT_EQ(app.e().activeScene(), scene);
        check(scene);
    }
}

TEST(ScreenScenes, TheStartUpSceneCapsTheFrameRatePicksItsBackgroundAndSpinsItsLoadingRays) {
    TestApp app;
    ASSERT_EQ(app.e().activeScene(), kFirstScene);
    EXPECT_EQ(app.get<engine::Device>()->targetFrameRate(), 60);
    engine::GameObject* background = app.e().Find("Canvas/SafeArea/Background");
    ASSERT_NE(background, nullptr);
    auto* pick = background->GetComponent<CheckBGImage>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(background->GetComponent<engine::Image>()->sprite, pick->imagePortrait) << "480x800 is portrait";
    engine::GameObject* rays = app.e().Find("LoadingIndicator/Rays");
    ASSERT_NE(rays, nullptr);
    auto* spinner = rays->GetComponent<PlayListSprites>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isLoop);
    // With fewer than two pictures the loop below could never see a change.
    ASSERT_GE(spinner->listSprite.size(), 2u);
    std::vector<engine::SpritePtr> seen;
    for (int i = 0; i < 40; ++i) {
        const engine::SpritePtr now = rays->GetComponent<engine::Image>()->sprite;
        // A picture is noted only when it differs from the one before, so this counts changes over
        // time: a picture that comes round again is counted again.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        app.Frames(1);
    }
    EXPECT_GE(seen.size(), 3u) << "the rays turn";
}

}  // namespace

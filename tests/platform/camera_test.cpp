/*
 * Checks a Camera's mapping between screen and world, its matrices, how it is aimed and how the
 * main camera is chosen. The parameterised tests run each check over combinations of screen size
 * and pose, taking the size from an Input service and comparing the point functions with each
 * other, with plain trigonometry and with the matrices. The CameraTest cases provide no Input, so
 * they use the fallback screen, and they cover degenerate settings, LookAt and Camera::main.
 * Screen points are in pixels from the bottom left, with depth along the forward axis as z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mat4.h"

using namespace engine;

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The tolerance applies to each component, not to the distance between the points.
void ExpectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Both points are in world space. They must differ, since LookAt needs a direction to turn to.
struct Pose {
    Vec3 position;
    Vec3 target;
};

// Screen sizes of the phones the game is laid out for, portrait and landscape, times camera poses.
class CameraProjection : public ::testing::TestWithParam<std::tuple<Vec2, Pose>> {
protected:
    // The position is set before LookAt, because the direction is taken from where the camera
    // stands at that moment. The object has no parent, so its local position is also its world
    // position.
    CameraProjection() {
        eng.log().SetQuiet(true);
        const Vec2 size = std::get<0>(GetParam());
        input->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        GameObject* obj = eng.CreateObject("Main Camera");
        const Pose pose = std::get<1>(GetParam());
        obj->transform().localPosition = pose.position;
        cam = obj->AddComponent<Camera>();
        cam->LookAt(pose.target);
    }
    Vec2 size() const { return std::get<0>(GetParam()); }

    Engine eng;
    // Declared after eng because its initialiser uses eng, and initialised before the constructor
    // body, which sets the screen size through it.
    Input* input = eng.Provide<Input>(std::make_unique<Input>(eng));
    Camera* cam = nullptr;
};

TEST_P(CameraProjection, ScreenToWorldToScreenRoundTrips) {
    const Vec2 s = size();
    // The last point lies outside the screen: the mapping must carry on past the edges and not
    // clamp.
    const Vec2 points[] = {{0, 0}, {s.x, s.y}, {s.x * 0.5f, s.y * 0.5f}, {17, s.y - 3}, {s.x * 0.8f, 40}, {-50, s.y + 90}};
    for (float depth : {0.5f, 1.0f, 7.25f, 30.0f, 400.0f})
        for (Vec2 p : points) {
            const Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, depth});
            const Vec3 back = cam->WorldToScreenPoint(world);
            const std::string what = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") at " + std::to_string(depth);
            // The allowance grows with depth along with float rounding: 0.02 pixels up close,
            // 0.024 at depth 400.
            EXPECT_NEAR(back.x, p.x, 0.02f + 1e-5f * depth) << what;
            EXPECT_NEAR(back.y, p.y, 0.02f + 1e-5f * depth) << what;
            EXPECT_NEAR(back.z, depth, 1e-4f * depth) << what;
            // The depth is along the forward axis, not along the ray.
            EXPECT_NEAR(Dot(world - cam->transform().position(), cam->transform().forward()), depth, 1e-4f * depth + 1e-5f);
        }
}

TEST_P(CameraProjection, CentreIsTheForwardAxisAndEdgesAreTheFieldOfView) {
    const Vec2 s = size();
    const Vec3 eye = cam->transform().position();
    const Vec3 fwd = cam->transform().forward();
    const Quat rot = cam->transform().rotation();
    const Vec3 right = rot * Vec3{1, 0, 0}, up = rot * Vec3{0, 1, 0};
    for (float depth : {1.0f, 30.0f}) {
        ExpectNear(cam->ScreenToWorldPoint({s.x / 2, s.y / 2, depth}), eye + fwd * depth, 1e-3f, "centre");
        // Top and bottom edges are half the vertical field of view off the axis; the sides by the aspect.
        const float tanY = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
        // y = s.y is the top edge, as screen y grows upwards. The offset grows linearly with
        // depth.
        ExpectNear(cam->ScreenToWorldPoint({s.x / 2, s.y, depth}), eye + fwd * depth + up * (tanY * depth), 1e-3f, "top");
        // The horizontal extent follows from the vertical one: on a 480 x 800 screen the aspect is
        // 0.6, so the right edge is 0.6 times as far off the axis as the top.
        ExpectNear(cam->ScreenToWorldPoint({s.x, s.y / 2, depth}),
                   eye + fwd * depth + right * (tanY * depth * s.x / s.y), 1e-3f, "right");
    }
    // The target of LookAt lands in the middle of the screen.
    const Pose pose = std::get<1>(GetParam());
    const Vec3 t = cam->WorldToScreenPoint(pose.target);
    EXPECT_NEAR(t.x, s.x / 2, 0.01f);
    EXPECT_NEAR(t.y, s.y / 2, 0.01f);
    // Depth equals the straight distance here only because the target lies on the forward axis.
    EXPECT_NEAR(t.z, Distance(pose.target, eye), 1e-3f);
}

TEST_P(CameraProjection, MatricesAgreeWithThePointFunctions) {
    const Vec2 s = size();
    // Applied right to left: world to eye space first, then the projection.
    const Mat4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    // The camera sits at the eye-space origin and looks down -z.
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint(cam->transform().position()), {}, 1e-4f, "eye");
    // A direction must not pick up the camera's translation. World forward becomes -z in eye
    // space, though an unrotated camera looks along +z in the world.
    ExpectNear(cam->worldToCameraMatrix().MultiplyVector(cam->transform().forward()), {0, 0, -1}, 1e-5f, "forward");
    for (float depth : {cam->nearClipPlane, 2.0f, 55.0f})
        for (Vec2 p : {Vec2{10, 20}, Vec2{s.x * 0.7f, s.y * 0.2f}}) {
            const Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, depth});
            // The result is already divided by w, so the visible range is -1 to 1 on each axis.
            // The next lines map it to pixels: -1 gives 0, 0 gives the middle and 1 gives the full
            // size.
            const Vec3 ndc = viewProj.MultiplyPoint(world);
            EXPECT_NEAR((ndc.x + 1) * 0.5f * s.x, p.x, 0.05f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f * s.y, p.y, 0.05f);
        }
    // Depth runs from -1 at the near plane to 1 at the far plane, the OpenGL convention.
    EXPECT_NEAR(viewProj.MultiplyPoint(cam->ScreenToWorldPoint({1, 1, cam->nearClipPlane})).z, -1.0f, 1e-3f);
    EXPECT_NEAR(viewProj.MultiplyPoint(cam->ScreenToWorldPoint({1, 1, cam->farClipPlane})).z, 1.0f, 1e-3f);
    // The inverse really inverts.
    const Mat4 id = viewProj * viewProj.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-4f) << r << "," << c;
}

// Three sizes times three poses make nine runs of each TEST_P. The sizes include both aspects
// below 1 and one above it.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraProjection,
    ::testing::Combine(::testing::Values(Vec2{480, 800}, Vec2{720, 1280}, Vec2{800, 480}),
                       ::testing::Values(Pose{{0, 0, 0}, {0, 0, 5}},                 // identity
                                         Pose{{0.5f, 3.2f, -6.5f}, {0, 2.55f, 5.9f}},  // behind a ball, at the basket
                                         Pose{{-4, 6, 3}, {2, 0.5f, -1}})));

struct CameraTest : ::testing::Test {
    CameraTest() { eng.log().SetQuiet(true); }
    Engine eng;
};

TEST_F(CameraTest, PointsBehindOrBesideTheCameraStayFinite) {
    auto* cam = eng.CreateObject("Cam")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->aspect(), 480.0f / 800.0f);  // no Input: the headless screen
    // A negative z is how a caller can tell that a point is behind the camera.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
    // Beside the camera at depth zero, and on the next line the eye itself: a plain perspective
    // divide would divide by zero at both.
    EXPECT_TRUE(Finite(cam->WorldToScreenPoint({1, 1, 0})));
    EXPECT_TRUE(Finite(cam->WorldToScreenPoint({0, 0, 0})));
    // A tangent of zero, a negative one, an unbounded one and NaN, each combined with a near plane
    // at 0 and a far plane behind it.
    for (float fov : {0.0f, -30.0f, 180.0f, std::numeric_limits<float>::quiet_NaN()}) {
        cam->fieldOfView = fov;
        cam->nearClipPlane = 0;
        cam->farClipPlane = -1;
        EXPECT_TRUE(Finite(cam->ScreenToWorldPoint({100, 100, 10}))) << fov;
        EXPECT_TRUE(Finite(cam->WorldToScreenPoint({1, 2, 10}))) << fov;
        for (float v : cam->projectionMatrix().m) EXPECT_TRUE(std::isfinite(v)) << fov;
    }
}

TEST_F(CameraTest, LookAtFacesTheTargetAndKeepsUpUp) {
    GameObject* obj = eng.CreateObject("Ball");
    obj->transform().localPosition = {2, 1, -3};
    const Vec3 target{0, 1, 6};
    LookAt(obj->transform(), target);
    ExpectNear(obj->transform().forward(), (target - Vec3{2, 1, -3}).normalized(), 1e-5f, "forward");
    // Target and object are both at height 1, so the object's own up must stay the world's up.
    EXPECT_NEAR((obj->transform().rotation() * Vec3::up()).y, 1.0f, 1e-5f);  // a level target: no roll, no tilt
    // Under a rotated parent the world direction is still right.
    GameObject* parent = eng.CreateObject("Parent");
    // With a turned parent, the world rotation that LookAt wants can not be stored as the local
    // rotation unchanged.
    parent->transform().SetLocalEulerAngles({10, 70, 0});
    obj->transform().SetParent(parent);
    LookAt(obj->transform(), {5, 5, 5});
    // The position is read afresh, as the new parent may have moved the object in the world.
    ExpectNear(obj->transform().forward(), (Vec3{5, 5, 5} - obj->transform().position()).normalized(), 1e-5f,
               "under a parent");
    // Looking at itself changes nothing.
    const Quat before = obj->transform().localRotation;
    // The direction has zero length and can not be normalised, so the rotation must be left
    // exactly as it was, hence the comparison without a tolerance.
    LookAt(obj->transform(), obj->transform().position());
    const Quat after = obj->transform().localRotation;
    EXPECT_TRUE(after.x == before.x && after.y == before.y && after.z == before.z && after.w == before.w);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheNamedOne) {
    EXPECT_EQ(Camera::main(eng), nullptr);
    GameObject* named = eng.CreateObject("Main Camera");
    EXPECT_EQ(Camera::main(eng), nullptr);  // no camera on it yet
    auto* byName = named->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(eng), byName);
    GameObject* tagged = eng.CreateObject("CourtCam");
    tagged->SetTag("MainCamera");
    auto* byTag = tagged->AddComponent<Camera>();
    // Both cameras are usable here, so this shows that the tag wins over the name.
    EXPECT_EQ(Camera::main(eng), byTag);
    // A disabled component, and further down an inactive object, each take the tagged camera out
    // of the choice, which falls back to the named one.
    byTag->SetEnabled(false);
    EXPECT_EQ(Camera::main(eng), byName);
    byTag->SetEnabled(true);
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(eng), byName);
    eng.Destroy(named);
    // The destroyed camera drops out at once, with no frame run in between, and the tagged one is
    // still inactive.
    EXPECT_EQ(Camera::main(eng), nullptr);
}

}  // namespace

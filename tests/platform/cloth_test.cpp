#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloth/cloth.h"
#include "platform/cloth/cloth_system.h"
#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 0.02;  // one frame of this length runs exactly one fixed step
const Vec3 kRim{1.0f, 3.05f, 4.0f};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct ClothTest : ::testing::Test {
    ClothTest() {
        eng.log().SetQuiet(true);
        rim = eng.CreateObject("Net");
        rim->transform().localPosition = kRim;
        net = rim->AddComponent<Cloth>();
        ball = eng.CreateObject("Ball");
        ball->transform().localPosition = {50, 50, 50};
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kStep);
    }
    // Hangs the net for a few seconds and returns where it came to rest.
    std::vector<Vec3> Settle(int steps = 200) {
        Steps(steps);
        return net->positions();
    }
    float LargestGap(const std::vector<Vec3>& a, const std::vector<Vec3>& b) const {
        float worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, Distance(a[i], b[i]));
        return worst;
    }
    void ExpectAllFinite(const std::string& what) const {
        for (const Vec3& p : net->positions()) ASSERT_TRUE(Finite(p)) << what;
    }
    // A ball dropped straight down the net's axis, checked after every step: no free particle inside it.
    void DropBallThrough(float radius, float speed, float* widest = nullptr) {
        net->SetSphereColliders({ClothSphere::Of(ball, radius)});
        const float dy = speed * static_cast<float>(kStep);
        for (float y = kRim.y + 0.4f; y > kRim.y - 1.2f; y -= dy) {
            ball->transform().localPosition = {kRim.x, y, kRim.z};
            Steps(1);
            const auto& p = net->positions();
            for (size_t i = static_cast<size_t>(net->segmentCount()); i < p.size(); ++i) {
                ASSERT_GE(Distance(p[i], ball->transform().position()), radius - 1e-4f)
                    << "particle " << i << " inside the ball at y " << y;
                if (widest) *widest = std::max(*widest, Horizontal(p[i] - kRim));
            }
        }
        ball->transform().localPosition = {50, 50, 50};
    }

    Engine eng;
    GameObject* rim = nullptr;
    Cloth* net = nullptr;
    GameObject* ball = nullptr;
};

TEST_F(ClothTest, HangsBelowTheRimPinnedWithStringsNearTheirLength) {
    Settle();
    const auto& p = net->positions();
    ASSERT_EQ(net->particleCount(), net->ringCount() * net->segmentCount());
    for (int s = 0; s < net->segmentCount(); ++s) {
        EXPECT_EQ(p[static_cast<size_t>(s)], net->PinPosition(s)) << "pin " << s;
        EXPECT_NEAR(p[static_cast<size_t>(s)].y, kRim.y, 1e-5f);
        EXPECT_NEAR(Horizontal(p[static_cast<size_t>(s)] - kRim), net->topRadius, 1e-5f);
    }
    for (size_t i = static_cast<size_t>(net->segmentCount()); i < p.size(); ++i)
        EXPECT_LT(p[i].y, kRim.y - 0.01f) << "particle " << i;
    EXPECT_NEAR(p.back().y, kRim.y - net->length, 0.05f);
    for (const auto& c : net->constraints())
        EXPECT_NEAR(Distance(p[c.a], p[c.b]) / c.rest, 1.0f, 0.03f) << c.a << "-" << c.b;
    // At rest means at rest: nothing moves over another second.
    auto before = net->positions();
    Steps(50);
    EXPECT_LT(LargestGap(before, net->positions()), 1e-3f);
}

TEST_F(ClothTest, MeshIndicesCoverEveryParticle) {
    const int n = net->particleCount();
    const int R = net->ringCount(), S = net->segmentCount();
    EXPECT_EQ(net->triangles().size(), static_cast<size_t>((R - 1) * S * 6));
    EXPECT_EQ(net->lines().size(), static_cast<size_t>((R * S + (R - 1) * S) * 2));
    std::vector<bool> used(static_cast<size_t>(n), false);
    for (uint32_t i : net->triangles()) {
        ASSERT_LT(i, static_cast<uint32_t>(n));
        used[i] = true;
    }
    for (uint32_t i : net->lines()) ASSERT_LT(i, static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_TRUE(used[static_cast<size_t>(i)]) << i;
}

TEST_F(ClothTest, TopRingFollowsTheRimAndTheNetComesAlong) {
    const auto rest = Settle();
    const Vec3 move{0.3f, -0.1f, 0.2f};  // a nudge, under the teleport distance
    rim->transform().localPosition = kRim + move;
    rim->transform().SetLocalEulerAngles({0, 90, 0});
    Steps(1);
    for (int s = 0; s < net->segmentCount(); ++s)
        EXPECT_EQ(net->positions()[static_cast<size_t>(s)], net->PinPosition(s));
    Settle();
    // Turning about the axis maps the symmetric net onto itself; after the move it rests as before.
    const Quat turn = rim->transform().rotation();
    std::vector<Vec3> expected;
    for (const Vec3& p : rest) expected.push_back(kRim + move + turn * (p - kRim));
    EXPECT_LT(LargestGap(expected, net->positions()), 0.01f);

    // A jump far away carries the net in one step, shape and all: nothing is dragged across the court.
    const auto before = net->positions();
    const Vec3 jump = Vec3{-20, 3, -20} - rim->transform().localPosition;
    rim->transform().localPosition = {-20, 3, -20};
    Steps(1);
    expected.clear();
    for (const Vec3& p : before) expected.push_back(p + jump);
    EXPECT_LT(LargestGap(expected, net->positions()), 0.005f);
}

TEST_F(ClothTest, BallDownTheMiddlePushesOutwardAndTheNetSettlesBack) {
    const auto rest = Settle();
    float restWidest = 0;
    for (const Vec3& p : rest) restWidest = std::max(restWidest, Horizontal(p - kRim));

    float widest = 0;
    // Wider than the bottom of the net, narrower than the rim: it must stretch the net to get out.
    DropBallThrough(0.19f, 4.0f, &widest);
    EXPECT_GT(widest, 0.19f);
    // The lower rings are narrower than the ball: they were pushed out past their rest radius.
    const float bottomRest = Horizontal(rest.back() - kRim);
    EXPECT_GT(widest, bottomRest + 0.03f);
    ExpectAllFinite("after the ball");

    Settle(250);
    EXPECT_LT(LargestGap(rest, net->positions()), 0.01f);
}

TEST_F(ClothTest, ExternalAccelerationPushesTheNetItsWay) {
    struct Case {
        Vec3 acc;
        Vec3 expectedDir;  // where the bottom ring's centre moves
    };
    const Case cases[] = {{{3, 0, 0}, {1, 0, 0}}, {{0, 0, -3}, {0, 0, -1}}, {{-2, 0, 2}, {-0.7071f, 0, 0.7071f}}};
    const auto rest = Settle();
    auto bottomCentre = [&](const std::vector<Vec3>& p) {
        Vec3 c;
        const int S = net->segmentCount();
        for (size_t i = p.size() - static_cast<size_t>(S); i < p.size(); ++i) c += p[i];
        return c / static_cast<float>(S);
    };
    const Vec3 restBottom = bottomCentre(rest);
    for (const Case& c : cases) {
        net->externalAcceleration = c.acc;
        Settle();
        const Vec3 shift = bottomCentre(net->positions()) - restBottom;
        EXPECT_GT(Dot(shift, c.expectedDir), 0.05f) << c.acc.x << "," << c.acc.z;
        EXPECT_NEAR(Horizontal(shift - c.expectedDir * Dot(shift, c.expectedDir)), 0.0f, 0.01f);
    }
    // However hard the pull, the strings stretch no further than the stretch limit.
    net->externalAcceleration = {0, -400, 0};
    Settle(50);
    const auto& p = net->positions();
    const size_t pin = static_cast<size_t>(net->segmentCount()) - 1;  // the top of the last column
    const float restLength = Distance(rest.back(), rest[pin]);
    EXPECT_LT(Distance(p.back(), p[pin]), restLength * net->stretchLimit + 1e-3f);
    EXPECT_GT(Distance(p.back(), p[pin]), restLength * 1.02f);
    // Absurd forces are bounded, not turned into broken numbers.
    net->externalAcceleration = {3e38f, -3e38f, 0};
    Settle(20);
    ExpectAllFinite("absurd acceleration");
    EXPECT_FALSE(eng.log().Contains("unstable"));
    // The game lightens the net by a third of gravity: it still hangs down, a little less stretched.
    net->externalAcceleration = -net->gravity / 3.0f;
    Settle();
    EXPECT_LT(LargestGap(rest, net->positions()), 0.01f);
    EXPECT_LT(net->positions().back().y, kRim.y - 0.3f);
}

TEST_F(ClothTest, BadSpheresNeverBreakTheNumbers) {
    struct Case {
        std::string name;
        std::function<void(int step)> place;  // moves the ball before each step
        float radius;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 mid = kRim + Vec3{0, -0.2f, 0};
    GameObject* b = ball;
    const std::vector<Case> cases = {
        {"far away", [b](int) { b->transform().localPosition = {1e7f, -1e7f, 1e7f}; }, 0.12f},
        {"huge", [b, mid](int) { b->transform().localPosition = mid; }, 1e30f},
        {"large", [b, mid](int) { b->transform().localPosition = mid; }, 50.0f},
        {"zero radius", [b, mid](int) { b->transform().localPosition = mid; }, 0.0f},
        {"negative radius", [b, mid](int) { b->transform().localPosition = mid; }, -1.0f},
        {"infinite radius", [b, mid](int) { b->transform().localPosition = mid; }, inf},
        {"not a number", [b, nan](int) { b->transform().localPosition = {nan, 0, 0}; }, 0.12f},
        {"teleporting",
         [b, mid](int i) { b->transform().localPosition = i % 2 ? mid : mid + Vec3{0, 30, 0}; }, 0.2f},
    };
    for (const Case& c : cases) {
        // Every case starts from the same net at rest, so the recovery check compares like with like.
        net->Rebuild();
        const auto rest = Settle();
        net->SetSphereColliders({ClothSphere::Of(ball, c.radius)});
        for (int i = 0; i < 60; ++i) {
            c.place(i);
            Steps(1);
            ExpectAllFinite(c.name);
        }
        // Right onto a particle: the push still has a direction.
        ball->transform().localPosition = net->positions()[static_cast<size_t>(net->particleCount() - 1)];
        Steps(1);
        ExpectAllFinite(c.name + " onto a particle");
        net->SetSphereColliders({});
        Settle(300);
        EXPECT_LT(LargestGap(rest, net->positions()), 0.01f) << c.name;
    }
    // Finite because the inputs were handled, not because the last-resort reset caught broken numbers.
    EXPECT_FALSE(eng.log().Contains("unstable"));
}

TEST_F(ClothTest, OnlyLiveSpheresPushAndAtMostTwo) {
    GameObject* other = eng.CreateObject("RivalBall");
    GameObject* third = eng.CreateObject("Third");
    net->SetSphereColliders({ClothSphere::Of(ball, 0.12f), {}, ClothSphere::Of(third, 0.12f)});
    EXPECT_EQ(net->sphereColliders().size(), 2u);
    EXPECT_TRUE(eng.log().Contains("only the first 2"));

    // A ball that has been destroyed (the player's earlier ball) pushes nothing, and nothing breaks.
    const auto rest = Settle();
    net->SetSphereColliders({ClothSphere::Of(ball, 0.19f), ClothSphere::Of(other, 0.19f)});
    ball->transform().localPosition = kRim + Vec3{0, -0.3f, 0};
    eng.Destroy(ball);
    other->transform().localPosition = {50, 50, 50};
    Steps(20);
    EXPECT_LT(LargestGap(rest, net->positions()), 1e-3f);

    // A reader-given sphere (a collider in the middle of the net) does push.
    Vec3 centre = kRim + Vec3{0, -0.3f, 0};
    net->SetSphereColliders({ClothSphere::From([&centre](Vec3& c, float& r) {
        c = centre;
        r = 0.2f;
        return true;
    })});
    Steps(1);
    for (size_t i = static_cast<size_t>(net->segmentCount()); i < rest.size(); ++i)
        EXPECT_GE(Distance(net->positions()[i], centre), 0.2f - 1e-4f);
}

TEST_F(ClothTest, StandsStillAtTimeScaleZeroAndWhenInactive) {
    Settle(20);  // still swinging into place
    auto before = net->positions();
    eng.time().timeScale = 0;
    Steps(30);
    EXPECT_EQ(LargestGap(before, net->positions()), 0.0f);
    eng.time().timeScale = 1;
    rim->SetActive(false);
    Steps(30);
    EXPECT_EQ(LargestGap(before, net->positions()), 0.0f);
    rim->SetActive(true);
    Steps(1);
    EXPECT_GT(LargestGap(before, net->positions()), 0.0f);
    ASSERT_NE(eng.Get<ClothSystem>(), nullptr);
    EXPECT_EQ(eng.Get<ClothSystem>()->clothCount(), 1u);
}

// The same inputs give the same net, bit for bit: replays depend on it.
TEST(ClothDeterminism, SameRunSameNet) {
    auto run = [] {
        Engine eng;
        eng.log().SetQuiet(true);
        GameObject* rim = eng.CreateObject("Net");
        rim->transform().localPosition = kRim;
        auto* net = rim->AddComponent<Cloth>();
        net->externalAcceleration = {0.5f, 3.27f, 0};
        GameObject* ball = eng.CreateObject("Ball");
        net->SetSphereColliders({ClothSphere::Of(ball, 0.19f), {}});
        for (int i = 0; i < 120; ++i) {
            ball->transform().localPosition = kRim + Vec3{0.03f, 0.5f - 0.05f * static_cast<float>(i), -0.02f};
            eng.Frame(kStep);
        }
        return net->positions();
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

}  // namespace

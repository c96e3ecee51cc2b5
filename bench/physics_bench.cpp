// The physics of a match: a floor, a backboard, a rim of 20 small boxes, the two trigger volumes under
// it and two balls thrown at the hoop again and again (every 2 s), so the steps mix flight, rim and
// board hits, bounces on the floor and balls rolling. The same bodies run through the Physics service
// (components, transforms, events) and in a bare Bullet world with the same sub-steps and settings;
// the ratio of the two is what the service costs on top of Bullet (target: at most 1.5x).
//
//   build/release/bench/physics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/bullet_reference.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kBallRadius = 0.12f;
constexpr float kBallMass = 0.6f;
constexpr float kHoopY = 3.05f;
constexpr int kRimPieces = 20;
constexpr float kRimRadius = 0.23f;
constexpr int kStepsPerThrow = 100;

struct Box {
    const char* name;
    const char* tag;
    Vec3 center;
    Quat rotation;
    Vec3 size;
    float bounciness;
    bool trigger;
};

// The static part of the court, shared by both worlds.
std::vector<Box> CourtBoxes() {
    std::vector<Box> boxes = {
        {"Floor", "Floor", {0, -0.5f, 0}, {}, {30, 1, 30}, 0.6f, false},
        {"Board", "Board", {0, 3.5f, 0.4f}, {}, {1.8f, 1.05f, 0.05f}, 0.5f, false},
        {"RimLevel", "RimLevel", {0, kHoopY, 0}, {}, {0.36f, 0.04f, 0.36f}, 0, true},
        {"Basket", "Basket", {0, kHoopY - 0.3f, 0}, {}, {0.3f, 0.04f, 0.3f}, 0, true},
    };
    for (int i = 0; i < kRimPieces; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kRimPieces;
        const Vec3 at{kRimRadius * std::cos(a * kDeg2Rad), kHoopY, kRimRadius * std::sin(a * kDeg2Rad)};
        boxes.push_back({"RimPiece", "Rim", at, Quat::AngleAxis(-a, Vec3::up()),
                         {0.03f, 0.03f, 2 * kPi * kRimRadius / kRimPieces + 0.01f}, 0.5f, false});
    }
    return boxes;
}

// Two throws that reach the hoop: one grazes the front of the rim, one comes off the board.
struct Throw {
    Vec3 from;
    Vec3 velocity;
};
const Throw kThrows[2] = {{{0.05f, 2.0f, -4.0f}, {0, 5.6f, 4.6f}}, {{-0.6f, 2.0f, -5.0f}, {0.65f, 6.2f, 5.6f}}};

// Counts what the game's ball looks at (reported per throw of the two balls).
class BallProbe : public Component {
    HOOPS_COMPONENT(BallProbe)
public:
    void OnCollisionEnter(const Collision& c) override {
        rim += c.otherTag == "Rim";
        board += c.otherTag == "Board";
        floor += c.otherTag == "Floor";
    }
    void OnTriggerEnter(Collider&) override { ++triggers; }
    int64_t rim = 0, board = 0, floor = 0, triggers = 0;
};

void BM_MatchPhysics_Service(benchmark::State& state) {
    Engine eng;
    eng.log().SetQuiet(true);
    Physics* physics = eng.Provide<Physics>(std::make_unique<Physics>(eng));
    for (const Box& b : CourtBoxes()) {
        GameObject* o = eng.CreateObject(b.name);
        o->SetTag(b.tag);
        o->transform().localPosition = b.center;
        o->transform().localRotation = b.rotation;
        auto* c = o->AddComponent<BoxCollider>();
        c->size = b.size;
        c->isTrigger = b.trigger;
        c->material.bounciness = b.bounciness;
    }
    Rigidbody* balls[2];
    BallProbe* probes[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* o = eng.CreateObject("Ball" + std::to_string(i));
        o->SetTag("Ball");
        balls[i] = o->AddComponent<Rigidbody>();
        balls[i]->mass = kBallMass;
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = kBallRadius;
        c->material.bounciness = 0.6f;
        probes[i] = o->AddComponent<BallProbe>();
    }
    int64_t step = 0;
    for (auto _ : state) {
        if (step % kStepsPerThrow == 0)
            for (int i = 0; i < 2; ++i) {
                balls[i]->transform().localPosition = kThrows[i].from;
                balls[i]->SetVelocity(kThrows[i].velocity);
                balls[i]->SetAngularVelocity({});
            }
        physics->Step();
        ++step;
    }
    const double throws = static_cast<double>(step) / kStepsPerThrow;
    auto perThrow = [&](int64_t BallProbe::*count) {
        return static_cast<double>(probes[0]->*count + probes[1]->*count) / throws;
    };
    state.counters["rim"] = perThrow(&BallProbe::rim);
    state.counters["board"] = perThrow(&BallProbe::board);
    state.counters["floor"] = perThrow(&BallProbe::floor);
    state.counters["triggers"] = perThrow(&BallProbe::triggers);
}
BENCHMARK(BM_MatchPhysics_Service);

void BM_MatchPhysics_BareBullet(benchmark::State& state) {
    BulletReferenceWorld world;
    for (const Box& b : CourtBoxes()) world.AddStaticBox(b.center, b.rotation, b.size, b.bounciness, b.trigger);
    const int balls[2] = {world.AddBall({0, 5, 0}, kBallRadius, kBallMass, 0.6f),
                          world.AddBall({0, 5, 1}, kBallRadius, kBallMass, 0.6f)};
    int64_t step = 0;
    for (auto _ : state) {
        if (step % kStepsPerThrow == 0)
            for (int i = 0; i < 2; ++i) world.SetBall(balls[i], kThrows[i].from, kThrows[i].velocity);
        world.Step();
        ++step;
    }
    benchmark::DoNotOptimize(world.BallPosition(balls[0]));
}
BENCHMARK(BM_MatchPhysics_BareBullet);

}  // namespace

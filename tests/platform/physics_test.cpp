#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.12f;

// Records the enter events its object receives, with the physics step they arrived in.
class Recorder : public Component {
    HOOPS_COMPONENT(Recorder)
public:
    struct Hit {
        std::string what;  // the other object's name
        std::string tag;
        Vec3 relativeVelocity;
        Vec3 point;
        int64_t step = 0;
        bool trigger = false;
    };
    void OnCollisionEnter(const Collision& c) override {
        hits.push_back({c.other ? c.other->name() : "", c.otherTag, c.relativeVelocity, c.point, Step(), false});
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(Collider& other) override {
        hits.push_back({other.gameObject()->name(), other.gameObject()->tag(), {}, {}, Step(), true});
        if (onTrigger) onTrigger(other);
    }
    int Count(const std::string& name, bool trigger) const {
        int n = 0;
        for (const auto& h : hits) n += h.what == name && h.trigger == trigger;
        return n;
    }
    std::vector<Hit> hits;
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onTrigger;

private:
    int64_t Step() const {
        auto* p = engine().Get<Physics>();
        return p ? p->stepCount() : -1;
    }
};

struct PhysicsWorld {
    explicit PhysicsWorld(PhysicsSettings settings = {}) {
        eng.log().SetQuiet(true);
        physics = eng.Provide<Physics>(std::make_unique<Physics>(eng, settings));
    }
    // One frame of one fixed step: the physics steps in the engine's own loop.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(Time::kFixedStep);
    }
    GameObject* Ball(const std::string& name, Vec3 at, float bounciness = 0.0f, float radius = kBallRadius,
                     float mass = 0.6f) {
        GameObject* o = eng.CreateObject(name);
        o->SetTag("Ball");
        o->transform().localPosition = at;
        o->AddComponent<Rigidbody>()->mass = mass;
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->material.bounciness = bounciness;
        return o;
    }
    GameObject* Box(const std::string& name, const std::string& tag, Vec3 at, Vec3 size, float bounciness = 0.0f,
                    bool trigger = false, Quat rotation = {}) {
        GameObject* o = eng.CreateObject(name);
        o->SetTag(tag);
        o->transform().localPosition = at;
        o->transform().localRotation = rotation;
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        c->material.bounciness = bounciness;
        return o;
    }
    GameObject* Floor(float bounciness = 0.0f) { return Box("Floor", "Floor", {0, -0.5f, 0}, {40, 1, 40}, bounciness); }
    // A rim of small boxes in a ring of radius 0.23 at the given height, every piece tagged "Rim".
    GameObject* Rim(float y, int pieces = 20, float thickness = 0.03f) {
        GameObject* rim = eng.CreateObject("Rim");
        rim->transform().localPosition = {0, y, 0};
        const float r = 0.23f;
        for (int i = 0; i < pieces; ++i) {
            const float a = 360.0f * static_cast<float>(i) / static_cast<float>(pieces);
            GameObject* piece = eng.CreateObject("RimPiece" + std::to_string(i), rim);
            piece->SetTag("Rim");
            piece->transform().localRotation = Quat::AngleAxis(-a, Vec3::up());
            piece->transform().localPosition = {r * std::cos(a * kDeg2Rad), 0, r * std::sin(a * kDeg2Rad)};
            auto* c = piece->AddComponent<BoxCollider>();
            c->size = {thickness, thickness, 2 * kPi * r / static_cast<float>(pieces) + 0.01f};
            c->material.bounciness = 0.5f;
        }
        return rim;
    }
    static Rigidbody* Body(GameObject* o) { return o->GetComponent<Rigidbody>(); }

    std::vector<std::string> order;  // declared before the engine: teardown callbacks may still write
    Engine eng;
    Physics* physics = nullptr;
};

struct PhysicsTest : ::testing::Test, PhysicsWorld {};

// Height of the first rebound of a ball dropped with its bottom at `height` onto the floor.
float FirstRebound(PhysicsWorld& w, GameObject* ball, float height) {
    Rigidbody* body = PhysicsWorld::Body(ball);
    bool rising = false;
    float apex = 0;
    for (int i = 0; i < 500; ++i) {
        w.Steps(1);
        const float vy = body->velocity().y;
        if (!rising && vy > 0.05f) rising = true;
        if (rising) {
            apex = std::max(apex, body->position().y - kBallRadius);
            if (vy < 0) break;
        }
    }
    return apex / height;
}

// ---- motion ----

TEST_F(PhysicsTest, PhysicsFreeFallMatchesGravity) {
    GameObject* ball = Ball("Ball", {0, 10, 0});
    Steps(50);
    Rigidbody* body = Body(ball);
    EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);  // v = g t after exactly one second
    EXPECT_FLOAT_EQ(body->velocity().x, 0.0f);
    // Semi-implicit Euler at 5 ms sub-steps lands within a few centimetres of 10 - g t^2 / 2.
    EXPECT_NEAR(ball->transform().position().y, 10.0f - 0.5f * 9.81f, 0.03f);
    // The transform is written from the body after every step.
    EXPECT_EQ(ball->transform().position(), body->position());
    EXPECT_EQ(physics->stepCount(), 50);
}

TEST_F(PhysicsTest, PhysicsForceModesChangeVelocityOnTheNextStep) {
    struct Case {
        ForceMode mode;
        float expected;  // dv for a push of 10 on 2 kg
    };
    const Case cases[] = {{ForceMode::Force, 10 * kDt / 2},
                          {ForceMode::Acceleration, 10 * kDt},
                          {ForceMode::Impulse, 10 / 2.0f},
                          {ForceMode::VelocityChange, 10}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        GameObject* ball = w.Ball("Ball", {0, 5, 0}, 0, kBallRadius, 2.0f);
        Rigidbody* body = PhysicsWorld::Body(ball);
        body->useGravity = false;
        body->AddForce({4, 0, 0}, c.mode);
        body->AddForce({6, 0, 0}, c.mode);  // pushes between two steps add up
        EXPECT_EQ(body->velocity().x, 0.0f) << "applied at the step, not at the call";
        w.Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        w.Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-5f) << "acts over one step only";
    }
}

TEST_F(PhysicsTest, PhysicsDragFollowsThePhoneEngineRule) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Rigidbody* body = Body(ball);
    body->useGravity = false;
    body->drag = 1.0f;
    body->SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 10.0f / 1.02f, 1e-3f);
    Steps(9);
    EXPECT_NEAR(body->velocity().x, 10.0f / std::pow(1.02f, 10.0f), 1e-3f);
}

TEST_F(PhysicsTest, PhysicsGravitySwitchAndWorldGravity) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Rigidbody* body = Body(ball);
    body->useGravity = false;
    Steps(150);  // long enough to fall asleep in the air
    EXPECT_EQ(ball->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_TRUE(body->IsSleeping());
    body->useGravity = true;  // a sleeping ball falls when its gravity comes on
    Steps(10);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-3f);
    physics->SetGravity({0, 0, 0});
    const Vec3 v = body->velocity();
    Steps(5);
    EXPECT_NEAR(body->velocity().y, v.y, 1e-5f);
}

TEST_F(PhysicsTest, PhysicsAngularVelocityIsCapped) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Rigidbody* body = Body(ball);
    body->useGravity = false;
    body->angularDrag = 0;
    body->SetAngularVelocity({100, 0, 0});
    EXPECT_NEAR(body->angularVelocity().length(), 7.0f, 1e-4f);  // the default cap
    body->maxAngularVelocity = 24;
    body->AddRelativeTorque({400, 0, 0});  // the throw's spin: far beyond the cap
    Steps(1);
    EXPECT_NEAR(body->angularVelocity().length(), 24.0f, 1e-3f);
    Steps(10);
    EXPECT_LE(body->angularVelocity().length(), 24.0f + 1e-3f);
}

TEST_F(PhysicsTest, PhysicsRelativeForceAndTorqueUseTheBodyFrame) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Rigidbody* body = Body(ball);
    body->useGravity = false;
    body->angularDrag = 0;
    body->maxAngularVelocity = 1000;
    Steps(1);
    // The game turns the waiting ball towards the basket, then throws it along its own forward axis.
    ball->transform().localRotation = Quat::AngleAxis(90, Vec3::up());  // forward (z) now points to +x
    body->AddRelativeForce({0, 0, 30}, ForceMode::Impulse);
    body->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);  // about its own x: world -z
    Steps(1);
    const float m = 0.6f;
    EXPECT_NEAR(body->velocity().x, 30 / m, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().z, -1, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-4f);
}

// ---- bounces and materials ----

TEST_F(PhysicsTest, PhysicsBouncinessCombinesAsTheAverage) {
    struct Case {
        float ball, floor;
        float reboundRatio;  // e^2 with e the average of the two
    };
    const Case cases[] = {{0.8f, 0.8f, 0.64f}, {0.8f, 0.4f, 0.36f}, {1.0f, 0.0f, 0.25f}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        w.Floor(c.floor);
        GameObject* ball = w.Ball("Ball", {0, 2 + kBallRadius, 0}, c.ball);
        EXPECT_NEAR(FirstRebound(w, ball, 2), c.reboundRatio, 0.03f) << c.ball << " on " << c.floor;
    }
}

TEST_F(PhysicsTest, PhysicsMaterialChangeTakesEffectOnTheNextContact) {
    Floor(0.8f);
    GameObject* ball = Ball("Ball", {0, 2 + kBallRadius, 0}, 0.8f);
    EXPECT_NEAR(FirstRebound(*this, ball, 2), 0.64f, 0.03f);
    // At the top of the rebound (the ball in the air) the ball scores: it bounces harder from now on.
    ball->GetComponent<SphereCollider>()->material.bounciness = 0.2f;
    const float apex = Body(ball)->position().y - kBallRadius;
    EXPECT_NEAR(FirstRebound(*this, ball, apex), 0.25f, 0.03f);  // average 0.5 with the floor
}

TEST_F(PhysicsTest, PhysicsFastBallDoesNotTunnelThroughAThinRim) {
    // A ball at 15 m/s straight down onto a rim tube 1.5 cm thick (half-size), over its whole width.
    auto bounced = [](PhysicsSettings settings, float offset) {
        PhysicsWorld w(settings);
        w.Rim(3.0f);
        GameObject* ball = w.Ball("Ball", {0.23f + offset, 3.6f, 0}, 0.5f);
        auto* rec = ball->AddComponent<Recorder>();
        PhysicsWorld::Body(ball)->SetVelocity({0, -15, 0});
        w.Steps(12);
        const bool touched = std::any_of(rec->hits.begin(), rec->hits.end(), [](const auto& h) { return h.tag == "Rim"; });
        const float freeFall = -15.0f - 9.81f * 12 * kDt;
        return touched && std::fabs(PhysicsWorld::Body(ball)->velocity().y - freeFall) > 1.0f;
    };
    int tunnelled = 0, single = 0, trials = 0;
    for (float offset = -0.05f; offset <= 0.0501f; offset += 0.01f, ++trials) {
        tunnelled += !bounced({}, offset);
        single += !bounced({{0, -9.81f, 0}, 1}, offset);
    }
    EXPECT_EQ(tunnelled, 0) << "of " << trials;
    EXPECT_GT(single, 0) << "the case is hard enough: one 20 ms step lets some through";
}

TEST_F(PhysicsTest, PhysicsRimContactReportsTheRimTagAndBouncesBack) {
    Rim(3.0f);
    GameObject* ball = Ball("Ball", {0.23f, 3.6f, 0}, 0.5f);
    auto* rec = ball->AddComponent<Recorder>();
    Body(ball)->SetVelocity({0, -15, 0});
    Steps(6);
    ASSERT_FALSE(rec->hits.empty());
    EXPECT_EQ(rec->hits.front().tag, "Rim");
    EXPECT_GT(Body(ball)->velocity().y, 0.0f);
    EXPECT_GT(ball->transform().position().y, 3.0f);
}

// ---- events ----

TEST_F(PhysicsTest, PhysicsTriggersEnterInTheirRealOrderWithinOneStep) {
    // The lower trigger is made first, so an order by creation (or by pair list) would put it first.
    GameObject* basket = Box("Basket", "Basket", {0, 2.675f, 0}, {0.6f, 0.05f, 0.6f}, 0, true);
    GameObject* rimLevel = Box("RimLevel", "RimLevel", {0, 2.825f, 0}, {0.6f, 0.05f, 0.6f}, 0, true);
    GameObject* ball = Ball("Ball", {0, 2.90f + kBallRadius, 0});
    auto* rec = ball->AddComponent<Recorder>();
    auto* basketRec = basket->AddComponent<Recorder>();
    auto* rimRec = rimLevel->AddComponent<Recorder>();
    Body(ball)->SetVelocity({0, -15, 0});
    Steps(1);  // 30 cm in one step (7.5 cm a sub-step): into the upper one, then the lower one
    ASSERT_EQ(rec->hits.size(), 2u);
    EXPECT_EQ(rec->hits[0].what, "RimLevel");
    EXPECT_EQ(rec->hits[1].what, "Basket");
    EXPECT_TRUE(rec->hits[0].trigger);
    EXPECT_EQ(rec->hits[0].step, rec->hits[1].step);
    // Both sides hear of it; triggers never push.
    ASSERT_EQ(basketRec->hits.size(), 1u);
    EXPECT_EQ(basketRec->hits[0].what, "Ball");
    EXPECT_EQ(rimRec->Count("Ball", true), 1);
    EXPECT_NEAR(Body(ball)->velocity().y, -15 - 9.81f * kDt, 1e-3f);
}

TEST_F(PhysicsTest, PhysicsNearMissOfATriggerIsNoEnter) {
    // The ball passes the trigger's corner diagonally: their boxes overlap, the shapes never do.
    Box("Basket", "Basket", {0, 1, 0}, {0.4f, 0.4f, 0.4f}, 0, true);
    const float d = 0.2f + kBallRadius * 0.75f;  // corner region: inside the bounding boxes
    GameObject* ball = Ball("Ball", {d, 2, d});
    auto* rec = ball->AddComponent<Recorder>();
    Steps(60);
    EXPECT_LT(ball->transform().position().y, 0.5f);
    EXPECT_TRUE(rec->hits.empty());
}

TEST_F(PhysicsTest, PhysicsEnterFiresOncePerTouch) {
    Floor();
    GameObject* ball = Ball("Ball", {0, kBallRadius + 0.01f, 0});
    auto* rec = ball->AddComponent<Recorder>();
    Steps(5);
    Body(ball)->SetVelocity({2, 0, 0});  // rolls across the floor for two seconds
    Steps(100);
    EXPECT_GT(ball->transform().position().x, 1.0f);
    EXPECT_EQ(rec->Count("Floor", false), 1);
    // Lifted by the game and dropped again: a new touch.
    ball->transform().localPosition = {0, 1, 0};
    Steps(50);
    EXPECT_EQ(rec->Count("Floor", false), 2);
}

TEST_F(PhysicsTest, PhysicsEveryBounceIsReported) {
    // Whatever the phase of the sub-steps at impact, a bounce is one enter: also when the solver
    // turns the ball around while it is still a hair above the floor.
    int missed = 0, doubled = 0;
    for (int i = 0; i < 30; ++i) {
        PhysicsWorld w;
        w.Floor(0.6f);
        const float h = 0.5f + 0.083f * static_cast<float>(i);
        GameObject* ball = w.Ball("Ball", {0, h + kBallRadius, 0}, 0.6f);
        auto* rec = ball->AddComponent<Recorder>();
        FirstRebound(w, ball, h);
        const int n = rec->Count("Floor", false);
        missed += n == 0;
        doubled += n > 1;
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(doubled, 0);
}

TEST_F(PhysicsTest, PhysicsTriggerEntersAgainAfterLeaving) {
    Box("Zone", "RimLevel", {0, 5, 0}, {1, 1, 1}, 0, true);
    GameObject* ball = Ball("Ball", {-2, 5, 0});
    Body(ball)->useGravity = false;
    auto* rec = ball->AddComponent<Recorder>();
    Body(ball)->SetVelocity({4, 0, 0});
    Steps(50);  // through the zone and out
    EXPECT_EQ(rec->Count("Zone", true), 1);
    Body(ball)->SetVelocity({-4, 0, 0});
    Steps(50);  // back through it
    EXPECT_EQ(rec->Count("Zone", true), 2);
}

TEST_F(PhysicsTest, PhysicsRelativeVelocityIsTheSpeedBeforeTheBounce) {
    GameObject* floor = Floor(0.5f);
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, kBallRadius + 0.05f, 0}, 0.5f);
    auto* rec = ball->AddComponent<Recorder>();
    Body(ball)->SetVelocity({0, -10, 0});
    Steps(3);
    ASSERT_EQ(rec->hits.size(), 1u);
    ASSERT_EQ(floorRec->hits.size(), 1u);
    // The other body's velocity minus this one's: the floor sees the ball coming down at ~10 m/s,
    // the ball sees the floor coming up.
    EXPECT_NEAR(rec->hits[0].relativeVelocity.y, 10.0f, 0.1f);
    EXPECT_NEAR(floorRec->hits[0].relativeVelocity.y, -10.0f, 0.1f);
    EXPECT_EQ(rec->hits[0].tag, "Floor");
    EXPECT_EQ(floorRec->hits[0].tag, "Ball");
    EXPECT_NEAR(rec->hits[0].point.y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, PhysicsEventsArriveAfterTheStep) {
    Floor();
    GameObject* ball = Ball("Ball", {0, kBallRadius + 0.05f, 0});
    auto* rec = ball->AddComponent<Recorder>();
    Body(ball)->SetVelocity({0, -5, 0});
    int64_t stepsBefore = -1, stepsAfter = -1;
    Vec3 seen, body;
    rec->onCollision = [&](const Collision&) {
        stepsBefore = physics->stepCount();
        physics->Step();  // re-entrance from an event does nothing
        stepsAfter = physics->stepCount();
        seen = ball->transform().position();
        body = Body(ball)->position();
    };
    Steps(3);
    ASSERT_EQ(rec->hits.size(), 1u);
    EXPECT_EQ(stepsBefore, stepsAfter);
    EXPECT_EQ(seen, body) << "the transforms are written before the events";
}

// ---- filtering ----

TEST_F(PhysicsTest, PhysicsIgnoredPairsDoNotCollide) {
    enum class How { Nothing, Pair, Layer };
    for (How how : {How::Nothing, How::Pair, How::Layer}) {
        PhysicsWorld w;
        GameObject* a = w.Ball("A", {-1, 5, 0}, 0.5f);
        GameObject* b = w.Ball("B", {1, 5, 0}, 0.5f);
        auto* recA = a->AddComponent<Recorder>();
        for (GameObject* o : {a, b}) PhysicsWorld::Body(o)->useGravity = false;
        if (how == How::Pair) w.physics->IgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>());
        if (how == How::Layer) {
            a->layer = 8;  // a ball waiting for its throw
            w.physics->IgnoreLayerCollision(8, 0);
        }
        PhysicsWorld::Body(a)->SetVelocity({3, 0, 0});
        PhysicsWorld::Body(b)->SetVelocity({-3, 0, 0});
        w.Steps(50);
        if (how == How::Nothing) {
            EXPECT_EQ(recA->Count("B", false), 1);
            EXPECT_LT(PhysicsWorld::Body(a)->velocity().x, 0.0f);
        } else {
            EXPECT_TRUE(recA->hits.empty()) << static_cast<int>(how);
            EXPECT_NEAR(PhysicsWorld::Body(a)->velocity().x, 3.0f, 1e-4f);
            EXPECT_GT(a->transform().position().x, 1.5f);
        }
    }
}

TEST_F(PhysicsTest, PhysicsIgnoreTakesEffectOnPairsAlreadyTouchingAndCanBeUndone) {
    Floor();
    GameObject* ball = Ball("Ball", {0, kBallRadius, 0});
    Steps(20);
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 0.01f);
    Collider* floorCollider = eng.Find("Floor")->GetComponent<Collider>();
    physics->IgnoreCollision(ball->GetComponent<Collider>(), floorCollider);
    EXPECT_TRUE(physics->IsIgnoringCollision(floorCollider, ball->GetComponent<Collider>()));
    Steps(10);
    EXPECT_LT(ball->transform().position().y, 0.0f) << "falls through the floor it rested on";
    physics->IgnoreCollision(ball->GetComponent<Collider>(), floorCollider, false);
    Steps(10);
    // Overlapping the floor again, it is pushed back out rather than falling on.
    EXPECT_GT(Body(ball)->velocity().y, -2.0f);
}

TEST_F(PhysicsTest, PhysicsLayerChangeOfAnObjectTakesEffect) {
    physics->IgnoreLayerCollision(8, 0);
    Floor();
    GameObject* ball = Ball("Ball", {0, 1, 0});
    ball->layer = 8;
    Steps(30);
    EXPECT_LT(ball->transform().position().y, 0.0f);
    ball->transform().localPosition = {0, 1, 0};
    ball->layer = 0;  // thrown: collides with everything again
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 0.02f);
}

// ---- lifetime ----

TEST_F(PhysicsTest, PhysicsDestroyDuringEventCallbackIsSafe) {
    Floor();
    std::vector<GameObject*> balls;
    std::vector<Recorder*> recs;
    for (int i = 0; i < 4; ++i) {
        balls.push_back(Ball("Ball" + std::to_string(i), {static_cast<float>(i), kBallRadius + 0.02f, 0}));
        recs.push_back(balls.back()->AddComponent<Recorder>());
        Body(balls.back())->SetVelocity({0, -3, 0});
    }
    // The floor's own handler destroys every ball it meets at once, and ball 1 destroys ball 2 (whose
    // enter is queued in the same step), ball 3 is destroyed the deferred way.
    auto* floorRec = eng.Find("Floor")->AddComponent<Recorder>();
    floorRec->onCollision = [&](const Collision& c) {
        if (c.other && c.other->name() == "Ball0") eng.DestroyImmediate(c.other.get());
    };
    bool ball2Dead = false;
    int callsAfterDeath = 0;
    recs[1]->onCollision = [&](const Collision&) {
        eng.DestroyImmediate(balls[2]);
        ball2Dead = true;
        eng.DestroyImmediate(balls[1]);
    };
    recs[2]->onCollision = [&](const Collision&) { callsAfterDeath += ball2Dead; };
    recs[3]->onCollision = [&](const Collision&) { eng.Destroy(balls[3]); };
    eng.Frame(2 * Time::kFixedStep);  // two fixed steps in one frame: the deferred destroy lands between
    Steps(3);
    EXPECT_EQ(physics->worldObjectCount(), 1);  // only the floor is left
    EXPECT_EQ(eng.Find("Ball0"), nullptr);
    EXPECT_EQ(eng.objectCount(), 1u);
    EXPECT_EQ(callsAfterDeath, 0) << "no event reaches an object that died";
    // The floor heard of each ball at most once.
    for (const char* name : {"Ball0", "Ball1", "Ball2", "Ball3"}) EXPECT_LE(floorRec->Count(name, false), 1) << name;
}

TEST_F(PhysicsTest, PhysicsDeferredDestroyLeavesTheWorldBeforeTheNextStep) {
    GameObject* wall = Box("Wall", "Board", {0, 5, 0}, {0.2f, 2, 2});
    GameObject* ball = Ball("Ball", {-1, 5, 0});
    Body(ball)->useGravity = false;
    Body(ball)->SetVelocity({0, 0, 0});
    GameObject* blocker = Ball("Blocker", {-0.5f, 5, 0});
    Body(blocker)->useGravity = false;
    auto* rec = wall->AddComponent<Recorder>();
    Steps(1);
    eng.Destroy(blocker);  // dead now; its OnDestroy only comes at the end of the frame
    Body(ball)->SetVelocity({10, 0, 0});
    physics->Step();  // a step inside the same frame: the blocker must not stop the ball
    physics->Step();
    physics->Step();
    EXPECT_GT(ball->transform().position().x, -0.5f);
    EXPECT_EQ(rec->Count("Blocker", false), 0);
}

TEST_F(PhysicsTest, PhysicsDeactivatedBodyLeavesAndComesBack) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Steps(5);
    const int inWorld = physics->worldObjectCount();
    ball->SetActive(false);
    EXPECT_EQ(physics->worldObjectCount(), inWorld - 1);
    EXPECT_FALSE(Body(ball)->inWorld());
    ball->transform().localPosition = {3, 8, 0};
    Steps(10);
    EXPECT_EQ(ball->transform().position(), (Vec3{3, 8, 0}));
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(physics->worldObjectCount(), inWorld);
    EXPECT_NEAR(Body(ball)->velocity().y, -9.81f * kDt, 1e-4f) << "back at rest, where its object stands";
    EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, PhysicsMovingTheTransformMovesASleepingBody) {
    Floor();
    GameObject* ball = Ball("Ball", {0, kBallRadius, 0});
    Steps(200);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    ball->transform().localPosition = {2, 3, 0};
    Steps(1);
    EXPECT_NEAR(Body(ball)->position().x, 2.0f, 1e-5f);
    EXPECT_FALSE(Body(ball)->IsSleeping());
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 0.01f);
    EXPECT_NEAR(ball->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, PhysicsKinematicBodyMovesOnlyWhereTold) {
    GameObject* paddle = Box("Paddle", "Board", {0, 1, 0}, {0.2f, 1, 1});
    Rigidbody* body = paddle->AddComponent<Rigidbody>();
    body->isKinematic = true;
    GameObject* ball = Ball("Ball", {0.5f, 1, 0});
    Body(ball)->useGravity = false;
    Steps(10);
    EXPECT_EQ(paddle->transform().position(), (Vec3{0, 1, 0})) << "no gravity on a kinematic body";
    // Swept into the ball at 10 m/s over several steps, it hands the ball its speed.
    for (int i = 1; i <= 5; ++i) {
        body->MovePosition({0.2f * static_cast<float>(i), 1, 0});
        Steps(1);
        EXPECT_NEAR(paddle->transform().position().x, 0.2f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_GT(Body(ball)->velocity().x, 8.0f);
}

TEST_F(PhysicsTest, PhysicsChildCollidersFormOneCompoundBody) {
    Floor();
    GameObject* cart = eng.CreateObject("Cart");
    cart->SetTag("Cart");
    cart->transform().localPosition = {0, 2, 0};
    cart->AddComponent<Rigidbody>();
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.3f, 0.3f}) {
            GameObject* wheel = eng.CreateObject("Wheel", cart);
            wheel->transform().localPosition = {x, -0.3f, z};
            wheel->AddComponent<SphereCollider>()->radius = 0.2f;
        }
    cart->AddComponent<BoxCollider>()->size = {1, 0.2f, 0.5f};
    auto* floorRec = eng.Find("Floor")->AddComponent<Recorder>();
    auto* cartRec = cart->AddComponent<Recorder>();
    Steps(150);
    // Resting on its wheels: origin 0.3 + 0.2 above the floor.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(physics->worldObjectCount(), 2);  // the floor and one body
    ASSERT_FALSE(floorRec->hits.empty());
    EXPECT_EQ(floorRec->hits[0].what, "Cart") << "the other side is the body's object";
    EXPECT_EQ(floorRec->hits[0].tag, "Cart");
    EXPECT_EQ(cartRec->Count("Floor", false), 4) << "one enter per wheel touching down, none while resting";
}

TEST_F(PhysicsTest, PhysicsColliderAddedBeforeItsBodyJoinsIt) {
    Floor();
    GameObject* crate = eng.CreateObject("Crate");
    crate->transform().localPosition = {0, 2, 0};
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Steps(1);  // a static box for one step
    crate->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
    EXPECT_EQ(physics->worldObjectCount(), 2);
}

TEST_F(PhysicsTest, PhysicsDisablingAColliderTakesItOut) {
    GameObject* floor = Floor();
    GameObject* ball = Ball("Ball", {0, kBallRadius, 0});
    Steps(10);
    floor->GetComponent<Collider>()->SetEnabled(false);
    Steps(10);
    EXPECT_LT(ball->transform().position().y, 0.0f);
    // The ball's own collider disabled: the body still falls, but meets nothing.
    ball->transform().localPosition = {0, 2, 0};
    floor->GetComponent<Collider>()->SetEnabled(true);
    ball->GetComponent<Collider>()->SetEnabled(false);
    Steps(50);
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, PhysicsMovingAStaticColliderMovesIt) {
    GameObject* floor = Floor();
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    floor->transform().localPosition = {0, 0.5f, 0};  // its top now at y = 1
    Steps(1);
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    GameObject* ball = Ball("Ball", {3, 3, 0});
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 1 + kBallRadius, 0.01f);
}

TEST_F(PhysicsTest, PhysicsTriggerOnABodyRidesWithIt) {
    Box("Board", "Board", {0, 5, 0}, {0.2f, 2, 2});
    GameObject* ball = Ball("Ball", {-2, 5, 0});
    Body(ball)->useGravity = false;
    GameObject* sensor = eng.CreateObject("Sensor", ball);
    auto* zone = sensor->AddComponent<SphereCollider>();
    zone->radius = 0.5f;
    zone->isTrigger = true;
    auto* rec = ball->AddComponent<Recorder>();
    Body(ball)->SetVelocity({2, 0, 0});
    Steps(40);  // at x = -0.4: the sensor (radius 0.5) reaches the board, the ball (0.12) not yet
    EXPECT_EQ(rec->Count("Board", true), 1) << "the body's object hears its child trigger";
    EXPECT_EQ(rec->Count("Board", false), 0);
    EXPECT_NEAR(Body(ball)->velocity().x, 2.0f, 1e-4f) << "the trigger did not push";
    EXPECT_EQ(zone->attachedRigidbody(), Body(ball));
    Steps(30);
    EXPECT_EQ(rec->Count("Board", false), 1);
}

TEST_F(PhysicsTest, PhysicsReplacedServiceLeavesItsComponentsSafe) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Steps(2);
    eng.Provide<Physics>(std::make_unique<Physics>(eng));  // the old world goes away
    EXPECT_FALSE(Body(ball)->inWorld());
    Steps(2);  // the old hook must not step a dead service
    eng.DestroyImmediate(ball);
    Steps(1);
}

TEST_F(PhysicsTest, PhysicsSameInputsGiveTheSameRun) {
    auto run = [] {
        PhysicsWorld w;
        w.Floor(0.6f);
        w.Rim(3.0f);
        w.Box("Board", "Board", {0, 3.4f, 0.4f}, {1.8f, 1.05f, 0.05f}, 0.5f);
        GameObject* a = w.Ball("A", {0.1f, 2, -4}, 0.7f);
        GameObject* b = w.Ball("B", {-0.2f, 2, -5}, 0.7f);
        auto* rec = a->AddComponent<Recorder>();
        PhysicsWorld::Body(a)->SetVelocity({0, 6.5f, 4.6f});
        PhysicsWorld::Body(b)->SetVelocity({0.1f, 6.8f, 5.4f});
        PhysicsWorld::Body(a)->AddTorque({3, 0, 0}, ForceMode::VelocityChange);
        w.Steps(300);
        std::string trace;
        for (const auto& h : rec->hits) trace += h.what + "@" + std::to_string(h.step) + " ";
        return std::make_tuple(a->transform().position(), b->transform().position(),
                               PhysicsWorld::Body(a)->velocity(), trace);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(std::get<0>(first), std::get<0>(second));
    EXPECT_EQ(std::get<1>(first), std::get<1>(second));
    EXPECT_EQ(std::get<2>(first), std::get<2>(second));
    EXPECT_EQ(std::get<3>(first), std::get<3>(second));
    EXPECT_FALSE(std::get<3>(first).empty());
}

TEST_F(PhysicsTest, PhysicsRaycastFindsTheNearestSolidCollider) {
    Floor();
    Box("Zone", "Basket", {0, 2, 0}, {1, 1, 1}, 0, true);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Floor") << "triggers are skipped";
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 100, &hit, true));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Zone");
    EXPECT_FALSE(physics->Raycast({0, 5, 0}, {0, 1, 0}, 100, &hit));
    EXPECT_FALSE(physics->Raycast({0, 5, 0}, {0, 0, 0}, 100, &hit));
}

TEST(PhysicsNoService, PhysicsComponentsWithoutTheServiceDoNothing) {
    Engine eng;
    eng.log().SetQuiet(true);
    GameObject* ball = eng.CreateObject("Ball");
    ball->transform().localPosition = {0, 5, 0};
    Rigidbody* body = ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    body->SetVelocity({1, 0, 0});
    for (int i = 0; i < 10; ++i) eng.Frame(Time::kFixedStep);
    EXPECT_EQ(ball->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_EQ(body->velocity(), (Vec3{1, 0, 0}));
    EXPECT_FALSE(body->inWorld());
    EXPECT_TRUE(eng.log().Contains("no Physics service"));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.05;

struct AnimTest : ::testing::Test {
    AnimTest() { eng.log().SetQuiet(true); }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) eng.Frame(dt);
    }
    Engine eng;
};

// ---- Animator ----

struct AnimatorTest : AnimTest {
    AnimatorTest() {
        anim = eng.CreateObject("Rim")->AddComponent<Animator>();
        anim->AddState("Idle", 2.0f, true);
        anim->AddState("RingHit", 0.5f, false, "Idle");
        anim->AddState("Drop", 1.0f);
        Frames(1);  // started
    }
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, PlayStartsFromTheBeginningEvenWhenAlreadyPlaying) {
    EXPECT_EQ(anim->currentState(), "");
    EXPECT_FALSE(anim->isPlaying());
    anim->Play("Drop");
    Frames(6);  // 0.3 s
    EXPECT_EQ(anim->currentState(), "Drop");
    EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);
    EXPECT_TRUE(anim->isPlaying());
    anim->Play("Drop");
    EXPECT_EQ(anim->normalizedTime(), 0.0f);
    EXPECT_EQ(anim->playCount(), 2);
    Frames(4);
    EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-4f);
    // Partway in, as the layer-and-time form of Play asks.
    anim->Play("Drop", 0.75f);
    EXPECT_NEAR(anim->time(), 0.75f, 1e-6f);
}

TEST_F(AnimatorTest, OneShotsEndOrHandOverAndLoopsCountOn) {
    anim->Play("Drop");
    Frames(30);  // 1.5 s of a 1 s state
    EXPECT_EQ(anim->currentState(), "Drop");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->normalizedTime(), 1.0f);

    // The rim's shake falls back to the idle, keeping the time it ran over.
    anim->Play("RingHit");
    Frames(12);  // 0.6 s: 0.1 s into Idle
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->time(), 0.1f, 1e-4f);
    Frames(100);  // 5 s more of a 2 s loop
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->normalizedTime(), 2.55f, 1e-3f);
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    anim->Play("Drop");
    Frames(2);
    const float t = anim->time();
    const int plays = anim->playCount();
    anim->Play("Dunk");
    EXPECT_TRUE(eng.log().Contains("no state 'Dunk'"));
    EXPECT_EQ(anim->currentState(), "Drop");
    EXPECT_EQ(anim->time(), t);
    EXPECT_EQ(anim->playCount(), plays);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimatorTest, SpeedTimeScaleAndRealTime) {
    struct Case {
        float speed;
        float timeScale;
        bool unscaled;
        float expected;  // seconds into the state after 0.5 s of real time
    };
    const Case cases[] = {{1, 1, false, 0.5f}, {2, 1, false, 1.0f}, {0, 1, false, 0.0f}, {-1, 1, false, 0.0f},
                          {1, 0, false, 0.0f}, {1, 0.5f, false, 0.25f}, {1, 0, true, 0.5f}};
    for (const Case& c : cases) {
        anim->speed = c.speed;
        anim->unscaledTime = c.unscaled;
        eng.time().timeScale = c.timeScale;
        anim->Play("Idle");
        Frames(10);
        EXPECT_NEAR(anim->time(), c.expected, 1e-4f) << c.speed << " " << c.timeScale << " " << c.unscaled;
    }
}

TEST_F(AnimatorTest, DefaultStatePlaysOnEnableAndBadLengthsAreZero) {
    GameObject* obj = eng.CreateObject("Panel");
    auto* a = obj->AddComponent<Animator>();
    a->AddState("Pulse", 1.0f, true);
    a->defaultState = "Pulse";  // named after the component was added and enabled
    Frames(1);
    EXPECT_EQ(a->currentState(), "Pulse");
    Frames(5);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(a->time(), 0.0f);  // re-entered

    a->AddState("Snap", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(eng.log().Contains("bad length"));
    a->Play("Snap");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->normalizedTime(), 1.0f);
    // Zero-length states that lead to each other do not hang the frame.
    a->AddState("A", 0, false, "B");
    a->AddState("B", 0, false, "A");
    a->Play("A");
    Frames(2);
    EXPECT_TRUE(a->currentState() == "A" || a->currentState() == "B");
}

// ---- ParticleSystem ----

struct ParticleTest : AnimTest {
    ParticleSystem* Make(const char* name, bool looping, float duration, float rate, float life) {
        GameObject* obj = eng.CreateObject(name);
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = looping;
        ps->duration = duration;
        ps->emissionRate = rate;
        ps->startLifetime = life;
        return ps;
    }
};

TEST_F(ParticleTest, OneShotEmitsForItsDurationThenFinishesWithItsLastParticle) {
    auto* ps = Make("Shock", false, 1.0f, 20.0f, 0.5f);
    Frames(4);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    Frames(12);  // 0.6 s: steady state, rate x lifetime alive
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    Frames(9);  // 1.05 s: emission over, particles still in the air
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    Frames(11);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isAlive());
    EXPECT_TRUE(ps->gameObject()->alive());  // not asked to go
}

TEST_F(ParticleTest, LoopingBurstsEachCycleAndPlayDoesNotRestartIt) {
    auto* ps = Make("Stars", true, 1.0f, 0.0f, 100.0f);
    ps->burstCount = 3;
    ps->Play();
    Frames(20);  // 1.0 s: the first cycle's burst and the second's
    ps->Play();  // already playing: carries on
    Frames(50);  // to 3.5 s: cycles starting at 0, 1, 2, 3
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_NEAR(ps->time(), 0.5f, 1e-3f);
    ps->maxParticles = 13;
    Frames(40);
    EXPECT_EQ(ps->particleCount(), 13);
    // A frame of minutes does not spin through thousands of cycles.
    ps->Advance(1e6f);
    EXPECT_TRUE(std::isfinite(ps->time()));
}

TEST_F(ParticleTest, StopEndsEmissionAndClearEndsParticles) {
    auto* ps = Make("Fire", true, 1.0f, 20.0f, 1.0f);
    ps->Play();
    Frames(10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive());
    const int n = ps->particleCount();
    Frames(2);
    EXPECT_LE(ps->particleCount(), n);
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    // Played again after a stop: from the start.
    ps->Play();
    EXPECT_EQ(ps->time(), 0.0f);
}

TEST_F(ParticleTest, PlayOnAwakeFollowsTheFlagAsSetByContent) {
    GameObject* on = eng.CreateObject("On");
    auto* a = on->AddComponent<ParticleSystem>();
    GameObject* off = eng.CreateObject("Off");
    auto* b = off->AddComponent<ParticleSystem>();
    b->playOnAwake = false;  // turned off right after adding, as a builder does
    Frames(1);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    a->Stop(true, true);
    on->SetActive(false);
    on->SetActive(true);
    Frames(1);
    EXPECT_TRUE(a->isPlaying());  // plays again each time its object becomes active
}

TEST_F(ParticleTest, DestroyOnFinishRemovesOneShotsOnlyWhenTheyAreOver) {
    auto* shot = Make("FireExplosion", false, 0.2f, 50.0f, 0.3f);
    shot->destroyOnFinish = true;
    auto* neverPlayed = Make("Idle", false, 0.2f, 50.0f, 0.3f);
    neverPlayed->destroyOnFinish = true;
    auto* loop = Make("Loop", true, 0.2f, 50.0f, 0.3f);
    loop->destroyOnFinish = true;
    // Weak handles: a destroyed object's memory goes at the end of its frame.
    ObjectRef shotObj = shot->gameObject();
    ObjectRef loopObj = loop->gameObject();
    ObjectRef idleObj = neverPlayed->gameObject();
    shot->Play();
    loop->Play();
    Frames(6);  // 0.3 s: emission over, particles alive
    EXPECT_TRUE(shotObj);
    Frames(6);
    EXPECT_FALSE(shotObj);
    EXPECT_TRUE(idleObj);
    EXPECT_TRUE(loopObj);
    loop->Stop();
    Frames(8);
    EXPECT_FALSE(loopObj);
    Frames(2);  // freed at a frame's end without trouble
}

TEST_F(ParticleTest, PlayAndStopReachChildEffects) {
    auto* parent = Make("Effect", false, 1.0f, 10.0f, 1.0f);
    GameObject* childObj = eng.CreateObject("Sparks", parent->gameObject());
    auto* child = childObj->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
    parent->Play(false);
    EXPECT_FALSE(child->isPlaying());
}

TEST(ParticleDeterminism, SameSeedSameParticles) {
    auto run = [] {
        Engine eng(EngineConfig{42, true});
        eng.log().SetQuiet(true);
        auto* ps = eng.CreateObject("P")->AddComponent<ParticleSystem>();
        ps->gravityModifier = 1;
        for (int i = 0; i < 30; ++i) eng.Frame(1.0 / 60.0);
        std::vector<float> out;
        for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z});
        return out;
    };
    const auto a = run(), b = run();
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace

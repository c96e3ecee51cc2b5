/*
 * Simulates an effect's particles and its emission clock. Play and Stop only set flags; Advance,
 * called by Update, does the work in a fixed order: move and age the living particles, emit new
 * ones cycle by cycle, then decide whether the effect is over. Burst, steady emission and Emit all
 * go through Spawn, which enforces maxParticles.
 */
#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Shortest cycle of a looping effect: a zero duration would start cycles for ever within a frame.
constexpr float kMinLoopDuration = 0.05f;
constexpr int kMaxCyclesPerFrame = 64;

// NaN and infinity become 0 as well, so a bad setting cannot spread through the sums below.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    // Without an object there are no children to search, so a detached effect handles only itself.
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps.autoPlayPending_ = false;
        if (ps.playing_) return;
        ps.playing_ = true;
        ps.emitting_ = true;
        ps.ran_ = true;
        ps.time_ = 0;
        ps.emitCarry_ = 0;
        // The first burst is left to the next Advance, so Play itself creates no particles.
        ps.burstPending_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& ps) {
        // Cancels an automatic start still waiting, or the next Update would start the effect that
        // was just stopped.
        ps.autoPlayPending_ = false;
        ps.playing_ = false;
        ps.emitting_ = false;
        ps.burstPending_ = false;
        if (clear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Spawn(int count) {
    // Negative when maxParticles was lowered below the living count; nothing is born then, but no
    // living particle is removed.
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Vec3 origin = gameObject() ? transform().position() : Vec3{};
    const float speed = std::isfinite(startSpeed) ? startSpeed : 0.0f;
    const float life = NonNegative(startLifetime);
    RandomStream* rng = gameObject() ? &engine().random().Stream("particles") : nullptr;
    for (int i = 0; i < count; ++i) {
        // A uniform direction on the sphere: uniform height, uniform angle round it.
        const float z = rng ? rng->Range(-1.0f, 1.0f) : 1.0f;
        const float a = rng ? rng->Range(0.0f, 2.0f * kPi) : 0.0f;
        // Radius of the unit sphere's circle at height z: z = 0.6 gives 0.8. Without a random
        // stream z is 1, so the direction is straight along +z.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vec3 dir{r * std::cos(a), r * std::sin(a), z};
        particles_.push_back({origin, dir * speed, 0.0f, life});
    }
}

void ParticleSystem::Advance(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;

    const Vec3 g{0, -kGravity * (std::isfinite(gravityModifier) ? gravityModifier : 0.0f), 0};
    // Runs before any birth, so particles born in this frame end it at their origin with age 0.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        if (burstPending_) {
            burstPending_ = false;
            Spawn(burstCount);
        }
        const float rate = NonNegative(emissionRate);
        float cycle = NonNegative(duration);
        if (looping) cycle = std::max(cycle, kMinLoopDuration);
        float left = dt;
        // Cycle by cycle, so a long frame of a looping effect still bursts once per cycle (up to a
        // bound: a frame of hours is not worth replaying cycle by cycle).
        for (int cycles = 0; emitting_ && cycles < kMaxCyclesPerFrame; ++cycles) {
            const float slice = std::min(left, cycle - time_);
            // Fractions are carried between frames: at 10 per second and 0.016 s a frame adds
            // 0.16, so the seventh reaches 1.12, one particle is born and 0.12 stays.
            emitCarry_ += rate * slice;
            const float whole = std::floor(emitCarry_);
            emitCarry_ -= whole;
            // Capped before the cast, because converting a float too large for int is undefined.
            Spawn(static_cast<int>(std::min(whole, 1e6f)));
            time_ += slice;
            left -= slice;
            if (time_ < cycle) break;
            // A one-shot of zero duration ends here on its first pass, having emitted just its
            // burst.
            if (!looping) {
                time_ = cycle;
                emitting_ = false;
                break;
            }
            time_ = 0;
            // The next cycle opens with its burst, then uses what is left of the frame: at 4.99 s
            // of 5 s, a 0.03 s frame spends 0.01 s before the wrap and 0.02 s after.
            Spawn(burstCount);
            if (left <= 0) break;
        }
    }

    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    if (destroyOnFinish && ran_ && !playing_ && !isAlive() && gameObject()) {
        // Cleared so that destruction is requested once. Since Stop leaves ran_ set, a stopped
        // effect also gets here once its last particle has died.
        ran_ = false;
        engine().Destroy(gameObject());
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) autoPlayPending_ = true;
}

void ParticleSystem::Update() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        // Starts this effect alone; child effects follow their own playOnAwake.
        if (playOnAwake) Play(false);
    }
    const Time& t = engine().time();
    Advance(static_cast<float>(unscaledTime ? t.unscaledDeltaTime : t.deltaTime));
}

}  // namespace engine

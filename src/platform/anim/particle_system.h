// A particle effect: the sparks of a goal, the stars off the board, the shock ring on the rim.
//
// A simple model, enough for the game's logic and for a renderer to show something later: particles
// are born at the object's position at `emissionRate` per second (plus `burstCount` at the start of
// each cycle), fly off in a random direction at `startSpeed`, fall by `gravityModifier` times
// gravity, and die after `startLifetime` seconds. The effect emits for `duration` seconds; a looping
// one starts its next cycle at once, a one-shot stops emitting and finishes when its last particle
// dies. Directions come from the engine's "particles" random stream, so effects replay with a seed
// and never shift the match's own numbers.
//
// States, as the game reads them:
//   isEmitting  new particles are being born (from Play until the duration ends or Stop);
//   isPlaying   from Play until the effect is over: a one-shot past its duration with no particle
//               left, or a Stop (particles still in the air live out their lifetime);
//   isAlive     emitting or any particle still alive.
// With destroyOnFinish the effect's object is destroyed when it is over and no particle is left
// (one-shot effects placed at the hoop).
//
// Time: advanced in Update by the frame's game time (real time with unscaledTime).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
    HOOPS_COMPONENT(ParticleSystem)
public:
    float duration = 5.0f;      // seconds of one emission cycle
    bool looping = true;
    // Plays when the object becomes active, at its next update, so content code that adds the
    // component and then turns this off is obeyed.
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float emissionRate = 10.0f;  // particles per second
    int burstCount = 0;          // born at once at the start of each cycle
    int maxParticles = 100;
    float gravityModifier = 0.0f;
    bool unscaledTime = false;
    bool destroyOnFinish = false;
    // How a renderer shows the particles: glowing squares facing the camera, startSize across (world
    // units), in startColor (its alpha the strength of the glow), fading out over their lifetime.
    // Nothing of the effect's behaviour depends on them.
    Color startColor = Color::white();
    float startSize = 0.1f;

    // Starts the effect from the beginning of a cycle; an effect already playing carries on. Child
    // effects are played too unless withChildren is false.
    void Play(bool withChildren = true);
    // Stops emitting; with clear the particles go at once too.
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every particle; emission is not touched.
    void Clear(bool withChildren = true);
    // Plays a one-off burst of count particles now, whatever the state.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void Advance(float dt);

    void OnEnable() override;
    void Update() override;

private:
    void Spawn(int count);
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;      // the fraction of a particle owed to the next frame
    bool playing_ = false;
    bool emitting_ = false;
    bool burstPending_ = false;
    bool autoPlayPending_ = false;
    bool ran_ = false;  // played at least once, so finishing may destroy the object
};

}  // namespace engine

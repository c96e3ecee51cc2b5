// The rigid-body physics of the engine, on Bullet 3. The app provides it:
//
//   engine.Provide<Physics>(std::make_unique<Physics>(engine));
//
// and from then on Rigidbody and Collider components (rigidbody.h, collider.h) enabled in that engine
// take part in it. Game code never sees Bullet: this header and the components' are all it includes.
//
// The step. Physics registers a FixedStep hook, so it steps once per fixed step of 0.02 s of game
// time, after the components' FixedUpdate (and not at all at time scale 0). One step is four
// collision sub-steps of 5 ms, driven one by one from here. Measured on this machine:
// - one 20 ms step lets a ball at 15 m/s pass through a thin rim (12 of 22 throws); 5 ms sub-steps
//   stop all of them. Continuous collision detection is off: it destroys the bounce.
// - Bullet's split impulse is on and, unlike its default, used for every penetration (threshold 0):
//   with the default (only past 4 cm) a 0.8 ball dropped from 2 m rebounded to 1.83 m instead of
//   1.28 m, because the shallow overlaps of fast sub-stepped bounces were pushed apart with added speed.
// - Sub-stepping from here rather than with stepSimulation(0.02, 4, 0.005) gives the same motion
//   (measured equal) but exactly four sub-steps every time, and lets a kinematic body moved by
//   MovePosition advance a quarter of its way at each sub-step, so Bullet gives it its real speed.
//
// Events. Contact-enter and trigger-enter are found after every sub-step (Bullet's internal tick
// callback) from the narrow-phase contact manifolds, by comparing the touching pairs with those of
// the sub-step before. They are queued in the order they happened and delivered after the step, when
// Bullet is no longer running: OnCollisionEnter / OnTriggerEnter go to every active component of the
// objects involved. A callback may destroy anything, its own object included; events for objects that
// died meanwhile are dropped. Collision::relativeVelocity is the velocity of the other body minus this
// one at the start of the sub-step of the contact, before the solver answered it.
//
// Filtering. Two ways to keep objects apart, both checked when Bullet pairs objects:
// - Layers: every object has GameObject::layer (0 to 31; others count as 0). IgnoreLayerCollision
//   (a, b) makes objects of layer a and layer b pass through each other (a rigid body's shape uses
//   the layer of the body's object). Changing an object's layer takes effect at the next step.
// - Pairs: IgnoreCollision(a, b) for two colliders, e.g. a ball waiting to be thrown and the balls in
//   flight. It lasts until undone or until either collider leaves the world (disabled, destroyed).
//   When a collider is part of a compound body, ignoring it ignores the whole body against the other.
// Static colliders never meet static colliders, and kinematic bodies meet static colliders only
// through triggers.
//
// Determinism: the same scene and the same inputs give the same motion and events in one build (no
// randomness, a fixed step, orders that follow creation).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Collider;
class Engine;

namespace physics_internal {
struct Access;
class World;
}  // namespace physics_internal

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    int subSteps = 4;  // collision sub-steps per 0.02 s step; 1 to 16
};

struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

class Physics {
public:
    explicit Physics(Engine& engine, PhysicsSettings settings = {});
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec3 gravity() const;
    // Takes effect at the next step for every body that uses gravity.
    void SetGravity(Vec3 gravity);

    // One fixed step (the FixedStep hook calls it; tests may call it directly): apply the game's
    // changes, run the sub-steps, write the transforms, deliver the events. Does nothing when called
    // from inside an event it is delivering.
    void Step();
    int64_t stepCount() const;

    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool IsIgnoringCollision(const Collider* a, const Collider* b) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The nearest non-trigger collider (triggers too when asked) hit by the ray from origin along
    // direction within maxDistance. False when nothing is hit or the direction is zero.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
                 bool hitTriggers = false);

    // Collision objects in Bullet's world now (bodies, static colliders, triggers that ride on a
    // body). For tests of the lifetime rules.
    int worldObjectCount() const;

    Engine& engine() const;

private:
    friend struct physics_internal::Access;
    std::unique_ptr<physics_internal::World> world_;
    // The frame hook holds this weakly: a Physics replaced by another must not be stepped.
    std::shared_ptr<bool> hookGuard_ = std::make_shared<bool>(true);
};

}  // namespace engine

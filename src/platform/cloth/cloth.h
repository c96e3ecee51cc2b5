// The basketball net: a small position-based cloth of our own.
//
// Particles on R rings of S segments form a tube narrowing downwards (a cone frustum), hanging from
// the rim along the object's -y axis. The top ring is pinned to the object's transform and follows
// it. Each step integrates the free particles with Verlet (gravity, an external acceleration,
// damping), then projects distance constraints along the rings and down the columns a few times,
// keeps every particle within a stretch limit of its column's pin (a tether, so no load can pull the
// net long however few iterations run), and pushes the particles out of up to two spheres (the
// balls).
//
// One way only: the spheres push the cloth, the cloth never pushes back. The balls are Bullet bodies
// and the net must not change a shot, which is why the net is not one of Bullet's soft bodies (those
// push back on the ball and carry their own gravity). Nothing here depends on Bullet: a sphere is an
// object's world position and a radius, read afresh each step.
//
// Stepping: a ClothSystem (cloth_system.h) steps every active cloth on each fixed step, 0.02 s of game
// time, so the net stands still at time scale 0. Step() is public for tests and benchmarks.
//
// For a renderer: positions() holds the particles in world space, ring by ring (index = ring * S +
// segment, ring 0 the pinned top); triangles() and lines() index into it. The winding is not meant to
// be relied on: a net is seen from both sides, draw it double-sided.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class GameObject;

// A sphere that pushes the net. Either an object (the ball) with the numbers of its sphere collider,
// or a reader that reports the centre and radius each step. A default-constructed ClothSphere is an
// empty slot and pushes nothing; so does one whose object has died.
struct ClothSphere {
    // The centre is object's TransformPoint(center); the radius is scaled by the largest absolute
    // component of the object's lossy scale, as a sphere collider's is.
    Ref<GameObject> object;
    Vec3 center;
    float radius = 0;
    // Used instead of `object` when set: fills the world centre and radius, returns false when there
    // is no sphere this step. Called once per step on the main thread.
    std::function<bool(Vec3& worldCenter, float& worldRadius)> source;

    static ClothSphere Of(GameObject* obj, float radius, Vec3 localCenter = {});
    static ClothSphere From(std::function<bool(Vec3& worldCenter, float& worldRadius)> source);

    // This step's centre and radius; false for an empty slot, a dead object, or a sphere that is not
    // a finite, positive size.
    bool Resolve(Vec3& worldCenter, float& worldRadius) const;
};

class Cloth : public Component {
    HOOPS_COMPONENT(Cloth)
public:
    static constexpr int kMaxSpheres = 2;

    // Shape, in the object's own units. The top ring lies in the plane y = 0 around the y axis; the
    // rest layout hangs straight down to the bottom ring at y = -length. A change takes effect at the
    // next step (the net is laid out again at rest) or at Rebuild().
    int rings = 6;             // the pinned top ring included; 2..64
    int segments = 12;         // particles per ring; 3..128
    float topRadius = 0.23f;   // the rim
    float bottomRadius = 0.14f;
    float length = 0.45f;

    // World-space forces. The game sets externalAcceleration to lighten the net (minus a third of
    // gravity makes it hang like a light cord net).
    bool useGravity = true;
    Vec3 gravity{0, -9.81f, 0};
    Vec3 externalAcceleration;
    // Decay rate of a particle's velocity, per second: each step keeps exp(-damping * dt) of it.
    float damping = 3.0f;

    // Solver settings. More iterations make the strings stiffer; sub-steps split the 0.02 s step
    // and stiffen more per unit of work. The defaults hold the strings within 2 % of their length
    // under gravity at about 5 us a step with a ball in the net (72 particles).
    int iterations = 2;
    int substeps = 2;
    // A particle stays within this factor of its rest distance to its column's pin.
    float stretchLimit = 1.1f;
    // A free particle never moves faster than this (m/s): a ball that appears inside the net throws
    // particles out of it, not off to infinity.
    float maxSpeed = 30.0f;
    // When the rim jumps further than this in one step (a respawned hoop, a reloaded court), the whole
    // net jumps with it instead of being dragged.
    float teleportDistance = 1.0f;

    // The spheres that push the net from now on: at most kMaxSpheres (more are dropped with a log
    // line); empty slots are allowed. Replaces the earlier list.
    void SetSphereColliders(std::vector<ClothSphere> spheres);
    const std::vector<ClothSphere>& sphereColliders() const { return spheres_; }

    // Lays the net out at rest under the transform from the shape fields, velocities zero.
    void Rebuild();
    // One step of dt seconds. Does nothing for a dt that is not a finite positive number.
    void Step(float dt);

    // Mesh data, valid after the net is built (when the component awakes, and again on a rebuild).
    const std::vector<Vec3>& positions() const { return pos_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }  // 3 indices each
    const std::vector<uint32_t>& lines() const { return lines_; }          // 2 indices each: the strings
    int particleCount() const { return static_cast<int>(pos_.size()); }
    int ringCount() const { return builtRings_; }
    int segmentCount() const { return builtSegments_; }
    bool IsPinned(int index) const { return index >= 0 && index < builtSegments_; }
    // The world position the pin of a segment sits at right now.
    Vec3 PinPosition(int segment) const;

    struct Constraint {
        uint32_t a = 0, b = 0;
        float rest = 0;  // world units, from the rest layout
        float shareA = 0, shareB = 0;  // how much of a correction each end takes: 0 pinned, 1/2 or 1 free
    };
    const std::vector<Constraint>& constraints() const { return constraints_; }
    int64_t stepCount() const { return steps_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    struct Shape {
        int rings = 0, segments = 0;
        float topRadius = 0, bottomRadius = 0, length = 0;
        // Bit for bit, so a NaN a designer typed in reads as unchanged rather than as a change each step.
        bool SameAs(const Shape& o) const;
    };
    struct LiveSphere {
        Vec3 c;
        float r = 0, r2 = 0;
    };
    Shape SanitizedShape();
    // The rim's placement: local points go to origin + rotation * (local scaled by scale). Exact for
    // any chain of parents without a non-uniform scale under a rotation (a sheared rim), which a
    // court never has; read once per step instead of walking the parent chain for each pin.
    struct Frame {
        Vec3 origin;
        Quat rotation;
        Vec3 scale = Vec3::one();
        Vec3 Apply(Vec3 local) const { return origin + rotation * local.scaled(scale); }
    };
    Frame RimFrame() const;
    void PlacePins();
    void SolveConstraints();
    void SolveTethers(float limit);
    void Collide(const LiveSphere* spheres, int count);
    Vec3 OutwardOf(size_t particle) const;

    Shape fields_;  // the shape fields as they were at the last build
    bool isBuilt_ = false;
    int builtRings_ = 0;
    int builtSegments_ = 0;
    int64_t steps_ = 0;
    bool warnedBadInput_ = false;

    std::vector<Vec3> pos_;
    std::vector<Vec3> prev_;
    std::vector<Vec3> pinLocal_;    // the top ring in the object's frame
    std::vector<float> tetherRest_;  // rest distance from each particle to its column's pin
    std::vector<Constraint> constraints_;
    std::vector<uint32_t> triangles_;
    std::vector<uint32_t> lines_;
    std::vector<ClothSphere> spheres_;
    Vec3 rimCenter_;                // world position of the object at the last step
    Quat rimRotation_;              // world rotation of the object at the last step
    Vec2 restReach_;                // world: the pins' distance from the rim centre, the longest tether
};

}  // namespace engine

// A bare Bullet world with the same solver settings, material rule and sub-steps as the Physics
// service, built from plain calls: the baseline that bench/physics_bench.cpp measures the service
// against. Game code has no use for it. (It lives here, behind a pimpl, because only the platform
// library sees Bullet's headers.)
#pragma once

#include <memory>

#include "platform/core/math.h"

namespace engine {

class BulletReferenceWorld {
public:
    explicit BulletReferenceWorld(Vec3 gravity = {0.0f, -9.81f, 0.0f});
    ~BulletReferenceWorld();
    BulletReferenceWorld(const BulletReferenceWorld&) = delete;
    BulletReferenceWorld& operator=(const BulletReferenceWorld&) = delete;

    // A static box (full size) or trigger box.
    void AddStaticBox(Vec3 center, Quat rotation, Vec3 size, float bounciness, bool trigger = false);
    // A dynamic sphere; returns its index for the calls below.
    int AddBall(Vec3 position, float radius, float mass, float bounciness);
    void SetBall(int ball, Vec3 position, Vec3 velocity);
    Vec3 BallPosition(int ball) const;
    // One 0.02 s step as stepSimulation(0.02, 4, 0.005).
    void Step();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

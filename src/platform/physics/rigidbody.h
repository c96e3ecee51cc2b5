// A rigid body: makes its object move under gravity, forces and contacts. The colliders on its object
// and on its children (down to any child with a rigid body of its own) form its shape.
//
//   auto* body = ball->AddComponent<Rigidbody>();
//   body->mass = 0.6f;
//   ball->AddComponent<SphereCollider>()->radius = 0.12f;
//   body->useGravity = false;            // a ball waiting for its throw
//   ...
//   body->useGravity = true;
//   body->SetVelocity({});
//   body->AddRelativeForce({0, 760, 2400});  // acts over the next physics step: dv = F x 0.02 / mass
//
// Rules:
// - The settings below are plain fields; the physics reads them at the start of every step, so a
//   change takes effect on the next step. Velocities are read and written at once.
// - Forces and torques added between two steps are summed and applied at the start of the next step.
//   ForceMode::Force and ::Acceleration act over one fixed step (0.02 s): dv = F x 0.02 / mass, or
//   a x 0.02. ::Impulse gives dv = F / mass, ::VelocityChange dv = F. Torques likewise with the
//   inertia tensor in place of the mass.
// - drag is linear damping as phone engines define it: after every 0.02 s step the velocity is
//   multiplied by 1 / (1 + drag x 0.02). (It is handed to Bullet as the damping d with
//   (1 - d)^0.02 = 1 / (1 + drag x 0.02), so it acts smoothly across the collision sub-steps.)
//   angularDrag does the same for the spin.
// - The angular speed never exceeds maxAngularVelocity (rad/s, 7 by default as on phone engines).
// - The body starts where its object stands. After every step the physics writes the body's world
//   position and rotation to the object's transform. When game code moves the transform (of any body:
//   dynamic, sleeping or kinematic) the body jumps there at the next step and keeps its velocity.
//   MovePosition / MoveRotation move a kinematic body smoothly over the next step, so what it pushes
//   sees its speed; on a dynamic body they jump.
// - The centre of mass is the object's origin; a shape of several colliders takes the inertia of its
//   bounding box.
// - Disabling the component or deactivating its object takes the body out of the world; it comes
//   back where its object stands, at rest. Destroying it removes it at once.
// - Without a Physics service in the engine a body does nothing (one log line) and keeps the
//   velocities it is given.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Physics;
namespace physics_internal {
struct Access;
struct BodyRec;
}  // namespace physics_internal

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about, in world space. Combine with |.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
    HOOPS_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float mass = 1.0f;                // kg; values <= 0 count as a tiny mass (with a log line)
    float drag = 0.0f;                // see the rules above
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;         // moved only by the game, pushes others, never pushed
    float maxAngularVelocity = 7.0f;  // rad/s
    uint32_t constraints = kFreezeNone;

    // World-space linear velocity (m/s) and angular velocity (rad/s). Setting takes effect at once and
    // wakes the body; the angular velocity is capped at maxAngularVelocity.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The force is given in the body's own frame (its rotation now).
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // The body's pose as of the last step (or its object's transform while it is out of the world).
    Vec3 position() const;
    Quat rotation() const;
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    bool IsSleeping() const;
    void WakeUp();
    // Whether the body is in a physics world now.
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct physics_internal::Access;
    void Leave();

    Physics* physics_ = nullptr;
    physics_internal::BodyRec* rec_ = nullptr;
    bool warnedNoPhysics_ = false;
    // Held while the body is out of a world.
    Vec3 velocity_;
    Vec3 angularVelocity_;
    // Added since the last step: momentum (force x step, impulses) and velocity (velocity changes,
    // acceleration x step), linear and angular.
    Vec3 pendingMomentum_;
    Vec3 pendingVelocity_;
    Vec3 pendingAngularMomentum_;
    Vec3 pendingAngularVelocity_;
    bool hasPending_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_;
    Quat moveRotation_;
};

}  // namespace engine

/*
 * Gives game code its handle on a Bullet rigid body, which is in one of two states: registered,
 * with rec_ set, or out of any world. Velocity and pose calls go straight to the Bullet body in
 * the first state; in the second they fall back to the held velocities and the object's transform.
 * Forces, torques and move requests are merely stored here, with a flag beside them, in either
 * state. OnEnable registers through Access, and every way out goes through Leave.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {
using physics_internal::Access;
using physics_internal::FromBt;
using physics_internal::ToBt;

constexpr float kStep = static_cast<float>(Time::kFixedStep);

// Guards the setters: a single NaN or infinity handed to the solver would spread into the body's
// pose.
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shortens w to the cap and keeps its direction: (0, 14, 0) with a cap of 7 is scaled by 0.5 to
// (0, 7, 0). A negative cap counts as 0 and stops the spin; an infinite or NaN cap gives 7, not an
// unlimited speed.
Vec3 Capped(Vec3 w, float maxSpeed) {
    const float l = w.length();
    const float cap = std::isfinite(maxSpeed) ? std::max(maxSpeed, 0.0f) : 7.0f;
    return l > cap && l > 0 ? w * (cap / l) : w;
}
}  // namespace

Rigidbody::~Rigidbody() { Leave(); }

void Rigidbody::OnEnable() {
    Physics* p = engine().Get<Physics>();
    if (!p) {
        if (!warnedNoPhysics_) {
            warnedNoPhysics_ = true;
            engine().log().Write("Rigidbody on '" + gameObject()->name() + "': no Physics service; it will not move");
        }
        return;
    }
    Access::Of(*p).Register(*p, *this);
}

void Rigidbody::OnDisable() { Leave(); }
void Rigidbody::OnDestroy() { Leave(); }

// Runs from OnDisable, OnDestroy and the destructor, so it may run several times; once the
// pointers are null it does nothing. Unregistering comes first because it still needs physics_.
void Rigidbody::Leave() {
    if (physics_ && rec_) Access::Of(*physics_).Unregister(*this);
    physics_ = nullptr;
    rec_ = nullptr;
}

bool Rigidbody::inWorld() const { return rec_ != nullptr; }

Vec3 Rigidbody::velocity() const { return rec_ ? FromBt(rec_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (!IsFinite(v)) {
        if (gameObject()) engine().log().Write("Rigidbody on '" + gameObject()->name() + "': non-finite velocity ignored");
        return;
    }
    if (rec_) {
        rec_->rb->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this the new
        // velocity would have no effect until something else woke it.
        rec_->rb->activate(true);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return rec_ ? FromBt(rec_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!IsFinite(w)) {
        if (gameObject())
            engine().log().Write("Rigidbody on '" + gameObject()->name() + "': non-finite angular velocity ignored");
        return;
    }
    w = Capped(w, maxAngularVelocity);
    if (rec_) {
        rec_->rb->setAngularVelocity(ToBt(w));
        rec_->rb->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

// Sorts the input into two sums: momentum, still to be divided by the mass, and velocity, which is
// independent of it. A Force of 2400 adds 2400 x 0.02 = 48 of momentum, the same as an Impulse of
// 48; on a mass of 0.6 that is a change of 80 m/s.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!IsFinite(force)) {
        if (gameObject()) engine().log().Write("Rigidbody on '" + gameObject()->name() + "': non-finite force ignored");
        return;
    }
    switch (mode) {
        case ForceMode::Force: pendingMomentum_ += force * kStep; break;
        case ForceMode::Impulse: pendingMomentum_ += force; break;
        case ForceMode::Acceleration: pendingVelocity_ += force * kStep; break;
        case ForceMode::VelocityChange: pendingVelocity_ += force; break;
    }
    hasPending_ = true;
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        if (gameObject()) engine().log().Write("Rigidbody on '" + gameObject()->name() + "': non-finite torque ignored");
        return;
    }
    switch (mode) {
        case ForceMode::Force: pendingAngularMomentum_ += torque * kStep; break;
        case ForceMode::Impulse: pendingAngularMomentum_ += torque; break;
        case ForceMode::Acceleration: pendingAngularVelocity_ += torque * kStep; break;
        case ForceMode::VelocityChange: pendingAngularVelocity_ += torque; break;
    }
    hasPending_ = true;
}

// The transform's rotation is the body's as the game sees it: the physics writes it after every step,
// and a rotation the game has just given the object is where the body will be at the next step.
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }
// The rotation is taken at the call, so turning the object afterwards does not re-aim what was
// added.
void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(transform().rotation() * torque, mode); }

// After game code moves the transform, this still gives the old place until the next step carries
// the body there.
Vec3 Rigidbody::position() const {
    return rec_ ? FromBt(rec_->rb->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return rec_ ? FromBt(rec_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

// The last call before a step wins, as each overwrites the stored target. Position and rotation
// have separate flags, so either can be asked for alone.
void Rigidbody::MovePosition(Vec3 p) {
    if (!IsFinite(p)) return;
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

// A record can exist while its object is not in the Bullet world; such a body does not count as
// asleep.
bool Rigidbody::IsSleeping() const { return rec_ && rec_->object.inWorld && !rec_->rb->isActive(); }

void Rigidbody::WakeUp() {
    if (rec_) rec_->rb->activate(true);
}

}  // namespace engine

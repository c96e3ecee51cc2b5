/*
 * Simulates spheres among static boxes in a private Bullet world advanced by fixed steps. Adding a
 * box or ball builds a shape and an object, registers the object with the world by raw pointer and
 * moves ownership into the pimpl's vectors. A ball is addressed by its place in its vector, which
 * never shrinks, so indices stay valid.
 */
#include "platform/physics/bullet_reference.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/bullet_setup.h"
#include "platform/physics/physics_world.h"

namespace engine {

using physics_internal::ToBt;
using physics_internal::FromBt;

struct BulletReferenceWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> balls;

    // The vectors are declared after world and so are destroyed before it; without these removals
    // the world's own destructor would walk pointers to freed objects.
    ~Impl() {
        for (auto& b : balls) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
};

BulletReferenceWorld::BulletReferenceWorld(Vec3 gravity) : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity));
    physics_internal::ConfigureSolver(impl_->world.getSolverInfo());
    // Only active objects get their bounds refreshed each step; the static boxes keep those
    // computed when they were added.
    impl_->world.setForceUpdateAllAabbs(false);
    physics_internal::InstallMaterialCombine();
}

BulletReferenceWorld::~BulletReferenceWorld() = default;

void BulletReferenceWorld::AddStaticBox(Vec3 center, Quat rotation, Vec3 size, float bounciness, bool trigger) {
    // btBoxShape takes half extents: a size of (2, 1, 4) becomes (1, 0.5, 2).
    auto shape = std::make_unique<btBoxShape>(ToBt(size * 0.5f));
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.get());
    obj->setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    obj->setRestitution(bounciness);
    obj->setFriction(0.6f);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still detects contacts with a trigger but applies no response, so balls pass through.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setActivationState(ISLAND_SLEEPING);
    impl_->world.addCollisionObject(obj.get());
    impl_->shapes.push_back(std::move(shape));
    impl_->statics.push_back(std::move(obj));
}

int BulletReferenceWorld::AddBall(Vec3 position, float radius, float mass, float bounciness) {
    auto shape = std::make_unique<btSphereShape>(radius);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(ToBt(position));
    info.m_restitution = bounciness;
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body->setSleepingThresholds(0.1f, 0.1f);
    impl_->world.addRigidBody(body.get());
    impl_->shapes.push_back(std::move(shape));
    impl_->balls.push_back(std::move(body));
    return static_cast<int>(impl_->balls.size()) - 1;
}

void BulletReferenceWorld::SetBall(int ball, Vec3 position, Vec3 velocity) {
    // at() throws on a bad index; -1 casts to a huge size_t and throws too.
    btRigidBody& b = *impl_->balls.at(static_cast<size_t>(ball));
    btTransform t = b.getWorldTransform();
    t.setOrigin(ToBt(position));
    b.setCenterOfMassTransform(t);
    b.setLinearVelocity(ToBt(velocity));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // A ball that had fallen asleep would otherwise stay put despite its new velocity.
    b.activate(true);
}

Vec3 BulletReferenceWorld::BallPosition(int ball) const {
    return FromBt(impl_->balls.at(static_cast<size_t>(ball))->getWorldTransform().getOrigin());
}

// 0.02 s is four sub-steps of 0.005 s, exactly the cap, so no time is dropped.
void BulletReferenceWorld::Step() { impl_->world.stepSimulation(0.02f, 4, 0.005f); }

}  // namespace engine

// Inside the physics service: the Bullet world and the records that tie its collision objects to the
// engine's components. Only the physics sources include this header (it pulls in Bullet).
//
// Ownership. A ColliderRec per registered Collider, a BodyRec per registered Rigidbody, both owned by
// the World and pointed at by their component (and back). A ColliderRec owns its Bullet shape. Where
// the shape lives:
// - static collider (no body above it): in a btCollisionObject of its own (ColliderRec::own);
// - solid collider of a body: the body's btRigidBody, alone or as a child of its btCompoundShape;
// - trigger collider of a body: a kinematic btCollisionObject of its own that rides on the body (a
//   Bullet object answers contacts as a whole, so a trigger cannot be a child of a solid compound).
// Every Bullet collision object's user pointer is its ObjectRec; every shape's user pointer is its
// ColliderRec (the material callback reads it).
//
// Structural changes (a collider joins or leaves a body, a body is made or switched to kinematic) take
// the affected Bullet objects out of the world at once, so nothing in the world refers to a shape
// about to be rebuilt, and are rebuilt at the start of the next step: an object built in several
// AddComponent calls is assembled once.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::physics_internal {

struct BodyRec;
struct ColliderRec;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// An object's world placement, computed in one walk up its parents.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    bool SamePlace(const Pose& o) const;
    bool SameScale(const Pose& o) const { return scale == o.scale; }
};
Pose WorldPose(const GameObject& object);

// What a collider's shape was built from; a difference at a step rebuilds it.
struct ShapeSpec {
    Collider::ShapeKind kind = Collider::ShapeKind::Sphere;
    Vec3 size;
    Vec3 center;
    bool trigger = false;
    bool operator==(const ShapeSpec&) const = default;
};
ShapeSpec SpecOf(const Collider& c);

// One collision object in Bullet's world.
struct ObjectRec {
    enum class Kind : uint8_t { Static, Body, Rider };
    Kind kind = Kind::Static;
    btCollisionObject* object = nullptr;  // owned by the ColliderRec (Static, Rider) or BodyRec (Body)
    std::vector<ColliderRec*> colliders;  // a compound's children in child order; else the one shape
    bool compound = false;
    BodyRec* body = nullptr;              // Body and Rider
    bool trigger = false;
    bool empty = false;                   // a body without a solid collider: meets nothing
    int layer = 0;
    int ignoreCount = 0;                  // ignored pairs among its colliders
    bool inWorld = false;

    ColliderRec* ColliderAt(int childIndex) const;
    bool Dynamic() const;
};

struct ColliderRec {
    Collider* comp = nullptr;
    uint32_t id = 0;           // never reused: pair keys outlive pointers
    BodyRec* body = nullptr;   // the body it is part of; null when static
    std::unique_ptr<btCollisionShape> shape;
    ShapeSpec built;
    ObjectRec own;                                  // Static or Rider placement
    std::unique_ptr<btCollisionObject> ownObject;
    Pose placed;                                    // Static: the pose it was placed at
    btTransform offset = btTransform::getIdentity();  // Rider: relative to its body
    bool placementDirty = true;                     // Static: needs (re)building
    int ignoreCount = 0;
};

struct BodyRec {
    Rigidbody* comp = nullptr;
    ObjectRec object;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::vector<ColliderRec*> riders;
    bool dirty = true;
    // What Bullet was last given.
    float mass = 1.0f;
    bool kinematic = false;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    Vec3 gravity{0, 1e30f, 0};
    uint32_t constraints = 0xffffffffu;
    float maxAngularVelocity = 7.0f;
    Pose synced;            // the object's pose the body was last placed at or wrote
    Pose current;           // the object's pose at the start of this step
    btVector3 preVelocity;  // linear velocity at the start of the current sub-step
    // A kinematic move over the current step.
    bool moving = false;
    btTransform moveFrom, moveTo;
    bool wrote = false;     // moved this step: its transform must be written

    bool Dynamic() const { return !kinematic; }
};

// A queued enter event.
struct PendingEvent {
    bool trigger = false;
    Ref<Collider> a, b;
    Vec3 point;
    Vec3 velocityA, velocityB;
};

// Reaches the private parts of the components and of Physics.
struct Access {
    static BodyRec*& Rec(Rigidbody& r) { return r.rec_; }
    static ColliderRec*& Rec(Collider& c) { return c.rec_; }
    static Physics*& Owner(Rigidbody& r) { return r.physics_; }
    static Physics*& Owner(Collider& c) { return c.physics_; }
    static World& Of(Physics& p) { return *p.world_; }
    static Vec3& Momentum(Rigidbody& r) { return r.pendingMomentum_; }
    static Vec3& Velocity(Rigidbody& r) { return r.pendingVelocity_; }
    static Vec3& AngularMomentum(Rigidbody& r) { return r.pendingAngularMomentum_; }
    static Vec3& AngularVelocity(Rigidbody& r) { return r.pendingAngularVelocity_; }
    static bool& HasPending(Rigidbody& r) { return r.hasPending_; }
    static bool& HasMovePosition(Rigidbody& r) { return r.hasMovePosition_; }
    static bool& HasMoveRotation(Rigidbody& r) { return r.hasMoveRotation_; }
    static Vec3& MovePosition(Rigidbody& r) { return r.movePosition_; }
    static Quat& MoveRotation(Rigidbody& r) { return r.moveRotation_; }
    static Vec3& HeldVelocity(Rigidbody& r) { return r.velocity_; }
    static Vec3& HeldAngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
};

class World {
public:
    World(Engine& engine, PhysicsSettings settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }

    void Register(Physics& owner, Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Physics& owner, Collider& collider);
    void Unregister(Collider& collider);
    // Forgets every component (the service is going away).
    void DetachAll();

    void Step();
    int64_t stepCount() const { return steps_; }

    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool IsIgnoring(const Collider* a, const Collider* b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersIgnored(int a, int b) const;
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool hitTriggers);
    int worldObjectCount() const { return world_->getNumCollisionObjects(); }

    // Called by Bullet.
    bool ShouldCollide(const ObjectRec& a, const ObjectRec& b) const;
    void AfterSubStep();

    static float BulletDamping(float drag);
    static void CapAngular(btRigidBody& rb, float maxSpeed);

private:
    void SweepDead();
    void CheckColliders();
    void CheckBodies();
    void FlushStructure();
    void RebuildBody(BodyRec& b);
    void PlaceStatic(ColliderRec& c);
    void BuildShape(ColliderRec& c, Vec3 scale);
    void DropOwnObject(ColliderRec& c);
    void MarkDirty(BodyRec& b);
    void UnregisterCollider(ColliderRec& c, bool touchBody);
    void UnregisterBody(BodyRec& b);
    BodyRec* NearestBody(const GameObject* object, const BodyRec* skip) const;
    void ApplySettings(BodyRec& b);
    void ApplyPending(BodyRec& b);
    void Teleport(BodyRec& b, const Pose& pose);
    void PlaceRiders(BodyRec& b);
    void WriteBack();
    void Deliver();
    void AddToWorld(ObjectRec& o);
    void RemoveFromWorld(ObjectRec& o);
    void Refilter(ObjectRec& o);
    void RefilterPair(ObjectRec& a, ObjectRec& b);
    void RefreshIgnoreCount(ObjectRec& o);
    ObjectRec* OwnerObject(ColliderRec& c);
    void PurgeTouching(uint32_t id);
    int LayerOf(const GameObject* object) const;

    Engine& engine_;
    Vec3 gravity_;
    int subSteps_ = 4;
    // Declared in construction order: the world goes first, then what it uses.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<ColliderRec>> colliders_;  // registration order
    std::vector<std::unique_ptr<BodyRec>> bodies_;         // registration order
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject_;
    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    bool stepping_ = false;
    bool delivering_ = false;
    int64_t steps_ = 0;

    struct Touch {
        uint64_t key = 0;   // the two colliders' ids
        int64_t last = 0;   // the last sub-step it was seen touching
    };
    std::vector<Touch> touching_;        // pairs touching lately, sorted by key
    std::vector<uint64_t> touchingNow_;  // seen at this sub-step
    int64_t subStep_ = 0;
    std::vector<PendingEvent> events_;
    std::unordered_set<uint64_t> ignored_;
    uint32_t layerMask_[32];             // bit j of layerMask_[i]: layers i and j meet
};

}  // namespace engine::physics_internal

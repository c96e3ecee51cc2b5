/*
 * Keeps a Bullet world in step with the engine's components and reports the contacts between them.
 * Registration makes records and marks what has to be built; Step, or a Raycast before it, builds
 * that through FlushStructure. Step reads the game's changes, runs the sub-steps, writes the poses
 * back and then delivers the events that AfterSubStep queued from inside Bullet. Bullet holds raw
 * pointers to records and shapes, so an object must leave its world before what it points at is
 * freed. Layer rules and ignored collider pairs both end in ShouldCollide.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/collision.h"
#include "platform/physics/bullet_setup.h"

namespace engine::physics_internal {
namespace {

constexpr float kStep = static_cast<float>(Time::kFixedStep);
// A pair that touched keeps touching while one of its points stays this close. Without it a ball
// rolling on the floor, whose contact hovers around distance 0, would report a fresh enter whenever
// the solver left it a hair above the surface.
constexpr float kKeepTouching = 0.01f;
// A pair unseen for up to this many sub-steps still counts as touching. Bullet drops the manifold of
// a compound's child for a sub-step whenever the child's bounding box stops overlapping the other
// shape's (measured: a body resting on two spheres lost one of them every few sub-steps), which would
// otherwise read as leaving and touching again.
constexpr int64_t kTouchGrace = 2;
// Shapes never shrink below this half-size (a zero-sized box would have no volume to push with).
constexpr float kMinExtent = 0.0005f;
// Bodies fall asleep below these speeds for two seconds. Bullet's defaults (0.8 m/s) freeze a ball
// rolling slowly across the court; these are near the phone engines' energy threshold.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-7f;

// Gives a pair one key whatever the order of its ids, with the smaller in the high half: (5, 3)
// and (3, 5) both become 3 << 32 | 5. UnregisterCollider and PurgeTouching split it back into
// halves.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// NaN equals NaN here. CheckBodies compares the mass this way; with a plain == a NaN mass would
// mark the body dirty at each step, rebuild it and log the bad mass again.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

Vec3 Finite(Vec3 v) { return {Finite(v.x), Finite(v.y), Finite(v.z)}; }

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The centre is scaled and turned with the object: a centre of (1, 0, 0) on an unrotated object at
// (5, 0, 0) with scale 2 lands at (7, 0, 0). The scale keeps its sign here, so a negative one
// mirrors the offset, while BuildShape sizes with its absolute value.
btTransform PlaceOf(const Pose& p, Vec3 center) {
    Vec3 at = p.position + p.rotation * center.scaled(p.scale);
    return btTransform(ToBt(p.rotation), ToBt(at));
}

// Bullet asks before pairing two objects (broadphase); the answer is the whole filtering policy.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const World& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* ra = a ? static_cast<const ObjectRec*>(a->getUserPointer()) : nullptr;
        const auto* rb = b ? static_cast<const ObjectRec*>(b->getUserPointer()) : nullptr;
        // A missing object or record refuses the pair. Bullet asks when it makes a pair, not for
        // pairs it already holds, so a rule that changes later has to go through RefilterPair.
        return ra && rb && world_.ShouldCollide(*ra, *rb);
    }

private:
    const World& world_;
};

void AfterSubStepCallback(btDynamicsWorld* w, btScalar) {
    static_cast<World*>(w->getWorldUserInfo())->AfterSubStep();
}

// The nearest hit, skipping triggers unless asked, and dead or empty objects; remembers the child
// of a compound that was hit.
class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* rec = o ? static_cast<const ObjectRec*>(o->getUserPointer()) : nullptr;
        if (!rec || rec->empty || (rec->trigger && !triggers_)) return false;
        if (rec->kind == ObjectRec::Kind::Body) return rec->body && rec->body->comp->alive();
        return !rec->colliders.empty() && rec->colliders.front()->comp->alive();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int child = -1;

private:
    bool triggers_;
};

// Delivers one callback to every active, enabled component of an object, on a snapshot of its
// components so that a callback may add or destroy components (or the object) as it likes.
template <class F>
void SendTo(Engine& engine, const Ref<GameObject>& target, const char* what, F&& call) {
    GameObject* obj = target.get();
    if (!obj || !obj->activeInHierarchy()) return;
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(obj->components().size());
    for (const auto& c : obj->components())
        if (c->alive()) snapshot.emplace_back(c.get());
    for (const auto& ref : snapshot) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        engine.Guard(what, [&] { call(*c); });
    }
}

GameObject* ReportedObject(Collider& c) {
    Rigidbody* body = c.attachedRigidbody();
    return body ? body->gameObject() : c.gameObject();
}

}  // namespace

// ---- small pieces ----

bool Pose::SamePlace(const Pose& o) const {
    return position == o.position && rotation.x == o.rotation.x && rotation.y == o.rotation.y &&
           rotation.z == o.rotation.z && rotation.w == o.rotation.w;
}

Pose WorldPose(const GameObject& object) {
    // The same products, in the same order, as Transform::position() / rotation() / lossyScale().
    const Transform& t = object.transform();
    Pose p{t.localPosition, t.localRotation, t.localScale};
    for (const GameObject* a = t.parent(); a; a = a->transform().parent()) {
        const Transform& at = a->transform();
        p.position = at.localRotation * p.position.scaled(at.localScale) + at.localPosition;
        p.rotation = at.localRotation * p.rotation;
        p.scale = at.localScale.scaled(p.scale);
    }
    return p;
}

// The cleaned form of the fields, used both to build a shape and to notice a change. A negative
// size counts as positive and a non-finite value as 0, so a NaN field does not look like a new
// change at each step.
ShapeSpec SpecOf(const Collider& c) {
    return {c.shapeKind(), Abs(Finite(c.shapeSize())), Finite(c.center), c.isTrigger};
}

// Maps the part index Bullet reports to a collider. In a compound the index follows the order of
// the addChildShape calls, so colliders must keep that same order; otherwise there is one shape
// and the index is not looked at. An index out of range, or a body with only its placeholder,
// gives null.
ColliderRec* ObjectRec::ColliderAt(int childIndex) const {
    if (!compound) return colliders.empty() ? nullptr : colliders.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return nullptr;
    return colliders[static_cast<size_t>(childIndex)];
}

bool ObjectRec::Dynamic() const { return kind == Kind::Body && body && !body->kinematic; }

float World::BulletDamping(float drag) {
    if (!(drag > 0)) return 0.0f;
    // Bullet multiplies the velocity by (1 - d)^h at every sub-step of h seconds, so over one fixed
    // step by (1 - d)^0.02; that is 1 / (1 + drag x 0.02) when 1 - d = (1 + drag x 0.02)^(-1/0.02).
    const double keep = std::pow(1.0 + static_cast<double>(drag) * Time::kFixedStep, -1.0 / Time::kFixedStep);
    // For a drag of 1, keep is 1.02^-50, about 0.37, and the damping about 0.63; over 0.02 s the
    // speed is then multiplied by 0.37^0.02, about 1 / 1.02.
    return std::clamp(static_cast<float>(1.0 - keep), 0.0f, 1.0f);
}

void World::CapAngular(btRigidBody& rb, float maxSpeed) {
    const btVector3 w = rb.getAngularVelocity();
    const float l2 = w.length2();
    if (l2 > maxSpeed * maxSpeed && l2 > 0) rb.setAngularVelocity(w * (maxSpeed / std::sqrt(l2)));
}

// ---- the world ----

World::World(Engine& engine, PhysicsSettings settings)
    : engine_(engine), gravity_(Finite(settings.gravity)), subSteps_(std::clamp(settings.subSteps, 1, 16)) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    ConfigureSolver(world_->getSolverInfo());
    // Static objects never move by themselves; their boxes are refreshed when the game moves them.
    world_->setForceUpdateAllAabbs(false);
    world_->setInternalTickCallback(&AfterSubStepCallback, this, false);
    InstallMaterialCombine();
    std::fill(std::begin(layerMask_), std::end(layerMask_), 0xffffffffu);
}

World::~World() { DetachAll(); }

// Nulls the pointers of each registered component, so that a collider's later Leave does nothing.
// Bullet objects come out before the records that own them are cleared; riding triggers are
// covered by the collider loop. The destructor calls this too, and a second run finds empty lists.
void World::DetachAll() {
    for (auto& b : bodies_) {
        RemoveFromWorld(b->object);
        Access::Rec(*b->comp) = nullptr;
        Access::Owner(*b->comp) = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->ownObject) RemoveFromWorld(c->own);
        Access::Rec(*c->comp) = nullptr;
        Access::Owner(*c->comp) = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    bodyByObject_.clear();
    touching_.clear();
    events_.clear();
    ignored_.clear();
}

// The result indexes layerMask_ and is a shift count in ShouldCollide, so it must stay within 0 to
// 31. A layer of 32 or -1 becomes 0.
int World::LayerOf(const GameObject* object) const {
    const int l = object ? object->layer : 0;
    return (l >= 0 && l < 32) ? l : 0;
}

BodyRec* World::NearestBody(const GameObject* object, const BodyRec* skip) const {
    for (const GameObject* o = object; o; o = o->transform().parent()) {
        auto it = bodyByObject_.find(o);
        if (it != bodyByObject_.end() && it->second != skip) return it->second;
    }
    return nullptr;
}

// The object's shape, transform, layer and ignore count must be set beforehand, as entering the
// broadphase can ask the pair filter at once. Bodies need addRigidBody to be simulated;
// addCollisionObject serves those that Bullet only tests for contact.
void World::AddToWorld(ObjectRec& o) {
    if (o.inWorld || !o.object) return;
    // Group and mask are unused: the pair filter decides every pair.
    if (o.kind == ObjectRec::Kind::Body)
        world_->addRigidBody(static_cast<btRigidBody*>(o.object), 1, -1);
    else
        world_->addCollisionObject(o.object, 1, -1);
    o.inWorld = true;
}

void World::RemoveFromWorld(ObjectRec& o) {
    if (!o.inWorld) return;
    world_->removeCollisionObject(o.object);  // also removes its pairs and contact manifolds
    o.inWorld = false;
}

void World::DropOwnObject(ColliderRec& c) {
    if (!c.ownObject) return;
    RemoveFromWorld(c.own);
    c.ownObject.reset();
    c.own.object = nullptr;
}

// Takes the body and its riders out of the world until RebuildBody puts them back. The btRigidBody
// itself survives, so a dynamic body keeps its velocity. touching_ is left alone as well: its keys
// are collider ids, so a contact found again within the grace after a rebuild is no new enter.
void World::MarkDirty(BodyRec& b) {
    RemoveFromWorld(b.object);
    for (ColliderRec* r : b.riders) DropOwnObject(*r);
    b.riders.clear();
    b.dirty = true;
    structureDirty_ = true;
}

// Returns the record Bullet sees for a collider, or null while there is none: a static collider
// not yet placed, or a part of a dirty body. Callers may skip those, as PlaceStatic and
// RebuildBody read the collider's own ignore count when they build.
ObjectRec* World::OwnerObject(ColliderRec& c) {
    if (c.ownObject) return &c.own;
    if (c.body && !c.body->dirty) return &c.body->object;
    return nullptr;
}

void World::RefreshIgnoreCount(ObjectRec& o) {
    o.ignoreCount = 0;
    for (const ColliderRec* c : o.colliders) o.ignoreCount += c->ignoreCount;
}

void World::PurgeTouching(uint32_t id) {
    std::erase_if(touching_, [id](const Touch& t) {
        return static_cast<uint32_t>(t.key >> 32) == id || static_cast<uint32_t>(t.key) == id;
    });
}

// ---- registration ----

void World::Register(Physics& owner, Rigidbody& r) {
    if (Access::Rec(r)) return;
    GameObject* obj = r.gameObject();
    if (bodyByObject_.count(obj)) {
        engine_.log().Write("Physics: '" + obj->name() + "' has a second Rigidbody; it is ignored");
        return;
    }
    auto rec = std::make_unique<BodyRec>();
    BodyRec* b = rec.get();
    b->comp = &r;
    b->object.kind = ObjectRec::Kind::Body;
    b->object.body = b;
    // A body with no solid collider still moves; this sphere gives it a plausible inertia. The pair
    // filter keeps it from ever touching anything.
    b->placeholder = std::make_unique<btSphereShape>(0.5f);
    const Pose p = WorldPose(*obj);
    // The mass of 1 and the placeholder only serve to construct the body; RebuildBody sets the
    // real mass, inertia and shape before it enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->placeholder.get());
    info.m_startWorldTransform = btTransform(ToBt(p.rotation), ToBt(p.position));
    b->rb = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b->rb;
    rb.setUserPointer(&b->object);
    b->object.object = &rb;
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // each body's own gravity: the switch
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
    rb.setLinearVelocity(ToBt(Access::HeldVelocity(r)));
    rb.setAngularVelocity(ToBt(Access::HeldAngularVelocity(r)));
    b->synced = p;
    b->current = p;
    bodies_.push_back(std::move(rec));
    bodyByObject_[obj] = b;
    Access::Rec(r) = b;
    Access::Owner(r) = &owner;
    structureDirty_ = true;
    // Claim the colliders now nearer to this body than to any other (or that were static).
    for (auto& c : colliders_) {
        // NearestBody already sees the new body, which was put in bodyByObject_ above. The old
        // owner has to be rebuilt without the collider, and a static one loses its own object, or
        // the same shape would be in the world twice.
        if (c->body == b || NearestBody(c->comp->gameObject(), nullptr) != b) continue;
        if (c->body)
            MarkDirty(*c->body);
        else
            DropOwnObject(*c);
        c->body = b;
    }
}

void World::Unregister(Rigidbody& r) {
    if (BodyRec* b = Access::Rec(r)) UnregisterBody(*b);
}

void World::UnregisterBody(BodyRec& b) {
    RemoveFromWorld(b.object);
    for (ColliderRec* r : b.riders) DropOwnObject(*r);
    b.riders.clear();
    GameObject* obj = b.comp->gameObject();
    auto it = bodyByObject_.find(obj);
    if (it != bodyByObject_.end() && it->second == &b) bodyByObject_.erase(it);
    // Its colliders go to the next body up, or become static. Placement waits for the next step, so
    // an object being torn down (its colliders leave next) costs nothing.
    for (auto& c : colliders_) {
        if (c->body != &b) continue;
        c->body = NearestBody(c->comp->gameObject(), &b);
        if (c->body)
            MarkDirty(*c->body);
        else
            c->placementDirty = true;
        structureDirty_ = true;
    }
    Rigidbody& comp = *b.comp;
    Access::Rec(comp) = nullptr;
    Access::Owner(comp) = nullptr;
    Access::HeldVelocity(comp) = {};
    Access::HeldAngularVelocity(comp) = {};
    std::erase_if(bodies_, [&b](const std::unique_ptr<BodyRec>& p) { return p.get() == &b; });
}

// Puts nothing into Bullet yet: the collider waits for FlushStructure, so many colliders enabled
// together on one body cost one rebuild. Its id stands for it in touching_ and ignored_, in place
// of a pointer.
void World::Register(Physics& owner, Collider& c) {
    if (Access::Rec(c)) return;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec* r = rec.get();
    r->comp = &c;
    r->id = nextId_++;
    r->own.colliders = {r};
    r->body = NearestBody(c.gameObject(), nullptr);
    if (r->body) MarkDirty(*r->body);
    r->placementDirty = true;
    structureDirty_ = true;
    colliders_.push_back(std::move(rec));
    Access::Rec(c) = r;
    Access::Owner(c) = &owner;
}

void World::Unregister(Collider& c) {
    if (ColliderRec* r = Access::Rec(c)) UnregisterCollider(*r, true);
}

void World::UnregisterCollider(ColliderRec& c, bool touchBody) {
    DropOwnObject(c);
    // The body's shape refers to this collider's shape: out of the world until it is rebuilt.
    if (c.body && touchBody) MarkDirty(*c.body);
    // Undoes each ignored pair of this collider. The partner's count and its object's sum drop
    // with the pair; left too high, they would send ShouldCollide on needless searches. The check
    // spares walking the set for a collider that ignores no one.
    if (c.ignoreCount > 0) {
        for (auto it = ignored_.begin(); it != ignored_.end();) {
            const auto hi = static_cast<uint32_t>(*it >> 32), lo = static_cast<uint32_t>(*it);
            if (hi != c.id && lo != c.id) {
                ++it;
                continue;
            }
            const uint32_t other = hi == c.id ? lo : hi;
            for (auto& o : colliders_)
                if (o->id == other) {
                    --o->ignoreCount;
                    if (ObjectRec* owner = OwnerObject(*o)) RefreshIgnoreCount(*owner);
                }
            it = ignored_.erase(it);
        }
    }
    PurgeTouching(c.id);
    Access::Rec(*c.comp) = nullptr;
    Access::Owner(*c.comp) = nullptr;
    std::erase_if(colliders_, [&c](const std::unique_ptr<ColliderRec>& p) { return p.get() == &c; });
}

// ---- building ----

void World::BuildShape(ColliderRec& c, Vec3 scale) {
    c.built = SpecOf(*c.comp);
    const Vec3 s = Abs(Finite(scale));
    if (c.built.kind == Collider::ShapeKind::Sphere) {
        // The sphere takes the largest axis of the scale: a radius of 0.5 under (1, 3, 2) becomes
        // 1.5.
        const float r = c.built.size.x * std::max({s.x, s.y, s.z});
        c.shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
    } else {
        // Bullet's box takes half extents, so a full size of (2, 1, 1) at scale 1 gives (1, 0.5,
        // 0.5). An axis that comes out as 0 is raised to kMinExtent.
        const Vec3 half = c.built.size.scaled(s) * 0.5f;
        c.shape = std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                                                         std::max(half.z, kMinExtent)));
    }
    MarkOurShape(*c.shape, &c);
}

void World::PlaceStatic(ColliderRec& c) {
    DropOwnObject(c);
    GameObject* go = c.comp->gameObject();
    const Pose p = WorldPose(*go);
    BuildShape(c, p.scale);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    obj->setWorldTransform(PlaceOf(p, c.built.center));
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds contacts for such an object, and AfterSubStep turns them into trigger
    // events; only the push is left out.
    if (c.built.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setActivationState(ISLAND_SLEEPING);
    // Starts from a blank record, so the ignore count has to be carried over from the collider
    // below, or a placement would lose its ignored pairs.
    c.own = ObjectRec{};
    c.own.kind = ObjectRec::Kind::Static;
    c.own.object = obj.get();
    c.own.colliders = {&c};
    c.own.trigger = c.built.trigger;
    c.own.layer = LayerOf(go);
    c.own.ignoreCount = c.ignoreCount;
    obj->setUserPointer(&c.own);
    c.ownObject = std::move(obj);
    c.placed = p;
    c.placementDirty = false;
    AddToWorld(c.own);
}

void World::RebuildBody(BodyRec& b) {
    // Out of the world first: BuildShape below frees the old shapes, and the body still points at
    // them until setCollisionShape.
    RemoveFromWorld(b.object);
    for (ColliderRec* r : b.riders) DropOwnObject(*r);
    b.riders.clear();
    b.compound.reset();
    GameObject* go = b.comp->gameObject();
    const Pose bp = WorldPose(*go);
    const btTransform bodyT(ToBt(bp.rotation), ToBt(bp.position));
    const btTransform toLocal = bodyT.inverse();
    std::vector<ColliderRec*> solids;
    bool direct = false;
    for (auto& cp : colliders_) {
        ColliderRec& c = *cp;
        if (c.body != &b) continue;
        GameObject* cgo = c.comp->gameObject();
        const Pose pose = cgo == go ? bp : WorldPose(*cgo);
        BuildShape(c, pose.scale);
        // The collider's place in the body's frame: with an unrotated body at (1, 0, 0) and a
        // collider at (1, 2, 0) it is (0, 2, 0). Compound children and PlaceRiders both use it.
        c.offset = toLocal * PlaceOf(pose, c.built.center);
        if (c.built.trigger) {
            // A trigger rides on the body as an object of its own, placed before every sub-step.
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(c.shape.get());
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Kept awake so that the trigger is still tested against bodies that have fallen
            // asleep.
            obj->setActivationState(DISABLE_DEACTIVATION);
            c.own = ObjectRec{};
            c.own.kind = ObjectRec::Kind::Rider;
            c.own.object = obj.get();
            c.own.colliders = {&c};
            c.own.body = &b;
            c.own.trigger = true;
            c.own.layer = LayerOf(cgo);
            c.own.ignoreCount = c.ignoreCount;
            obj->setUserPointer(&c.own);
            c.ownObject = std::move(obj);
            b.riders.push_back(&c);
        } else {
            // Only a shape centred on the body's own object can be used bare: its offset is then
            // the identity, and a bare shape has nowhere to store another.
            if (cgo == go && c.built.center == Vec3::zero()) direct = true;
            solids.push_back(&c);
        }
    }
    btRigidBody& rb = *b.rb;
    btCollisionShape* shape = nullptr;
    // The same order as the addChildShape calls below, which ColliderAt relies on.
    b.object.colliders = solids;
    b.object.empty = solids.empty();
    b.object.compound = false;
    if (solids.empty()) {
        // Bullet needs some shape on the body; the empty flag makes ShouldCollide and RayCallback
        // pass over it.
        shape = b.placeholder.get();
    } else if (solids.size() == 1 && direct) {
        shape = solids.front()->shape.get();  // the common case (a ball): no compound in between
    } else {
        b.compound = std::make_unique<btCompoundShape>(solids.size() > 8, static_cast<int>(solids.size()));
        for (ColliderRec* c : solids) b.compound->addChildShape(c->offset, c->shape.get());
        shape = b.compound.get();
        b.object.compound = true;
    }
    rb.setCollisionShape(shape);
    // Mass, inertia and the kinematic switch.
    Rigidbody& r = *b.comp;
    // Stores the component's raw mass, not the substitute chosen below. With kMinMass here
    // CheckBodies would see a difference at each step and rebuild the body again.
    b.mass = r.mass;
    b.kinematic = r.isKinematic;
    float mass = r.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        engine_.log().Write("Physics: '" + go->name() + "' has a mass of " + std::to_string(mass) +
                            "; using a tiny mass instead");
        mass = kMinMass;
    }
    // Read before setMassProps, which adds the static flag for a mass of 0. Writing these flags
    // back afterwards leaves a kinematic body kinematic and not static as well.
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.setCenterOfMassTransform(bodyT);  // also the interpolation transform: no kinematic speed from it
    rb.updateInertiaTensor();
    b.gravity = Vec3{0, 1e30f, 0};  // gravity scales with the mass: hand it over again
    // Both equal the pose just given to Bullet, so Step sees no move by the game and does not
    // teleport the body.
    b.synced = bp;
    b.current = bp;
    b.object.layer = LayerOf(go);
    RefreshIgnoreCount(b.object);
    b.dirty = false;
    AddToWorld(b.object);
    PlaceRiders(b);
    for (ColliderRec* c : b.riders) AddToWorld(c->own);
}

// A Bullet object does not follow another by itself, so each trigger is set to the body's pose
// times its stored offset. Step repeats this before each sub-step, so the trigger is where the
// body was when that sub-step began.
void World::PlaceRiders(BodyRec& b) {
    const btTransform& t = b.rb->getWorldTransform();
    for (ColliderRec* c : b.riders) c->ownObject->setWorldTransform(t * c->offset);
}

// Builds what the marks ask for. Raycast calls it too, so a ray can hit a collider enabled since
// the last step. With nothing changed, the flag makes it return at once.
void World::FlushStructure() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    for (auto& c : colliders_)
        if (!c->body && c->placementDirty) PlaceStatic(*c);
    for (auto& b : bodies_)
        if (b->dirty) RebuildBody(*b);
}

// ---- the step ----

void World::SweepDead() {
    // Destroy() marks an object dead at once but runs OnDestroy at the end of the frame; its bodies
    // must not push anything in the steps between.
    bool any = false;
    for (auto& b : bodies_) any = any || !b->comp->alive();
    for (auto& c : colliders_) any = any || !c->comp->alive();
    if (!any) return;
    // Gathered first, because unregistering erases from the lists being walked.
    std::vector<ColliderRec*> deadColliders;
    std::vector<BodyRec*> deadBodies;
    for (auto& c : colliders_)
        if (!c->comp->alive()) deadColliders.push_back(c.get());
    for (auto& b : bodies_)
        if (!b->comp->alive()) deadBodies.push_back(b.get());
    // Colliders go before bodies, so that UnregisterBody does not hand a dead collider on to
    // another body.
    for (ColliderRec* c : deadColliders) UnregisterCollider(*c, true);
    for (BodyRec* b : deadBodies) UnregisterBody(*b);
}

void World::CheckColliders() {
    for (auto& cp : colliders_) {
        ColliderRec& c = *cp;
        const ShapeSpec spec = SpecOf(*c.comp);
        if (c.body) {
            if (c.body->dirty) continue;
            if (!(spec == c.built)) {
                MarkDirty(*c.body);
                continue;
            }
            if (c.ownObject) {  // a trigger riding on its body
                const int layer = LayerOf(c.comp->gameObject());
                if (layer != c.own.layer) {
                    c.own.layer = layer;
                    Refilter(c.own);
                }
            }
            continue;
        }
        if (c.placementDirty) continue;
        GameObject* go = c.comp->gameObject();
        const Pose now = WorldPose(*go);
        // A new shape or scale drops the object, and FlushStructure places it anew. A mere move
        // takes the cheaper path below, which keeps the shape.
        if (!(spec == c.built) || !now.SameScale(c.placed)) {
            DropOwnObject(c);
            c.placementDirty = true;
            structureDirty_ = true;
            continue;
        }
        if (!now.SamePlace(c.placed)) {
            // Bullet leaves the boxes of inactive objects alone, as setForceUpdateAllAabbs is off.
            // Without the refresh below the broadphase would still find a moved static collider at
            // its old place.
            c.ownObject->setWorldTransform(PlaceOf(now, c.built.center));
            if (c.own.inWorld) world_->updateSingleAabb(c.ownObject.get());
            c.placed = now;
        }
        const int layer = LayerOf(go);
        if (layer != c.own.layer) {
            c.own.layer = layer;
            Refilter(c.own);
        }
    }
}

void World::CheckBodies() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        const Rigidbody& r = *b.comp;
        b.current = WorldPose(*r.gameObject());
        if (b.dirty) continue;
        // These three go into the shape, the inertia or the flags, so a change needs a rebuild. A
        // changed position or rotation does not; Step compares current with synced and teleports
        // the body.
        if (r.isKinematic != b.kinematic || !SameFloat(r.mass, b.mass) || !b.current.SameScale(b.synced)) MarkDirty(b);
    }
}

void World::ApplySettings(BodyRec& b) {
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.rb;
    if (!SameFloat(r.drag, b.drag) || !SameFloat(r.angularDrag, b.angularDrag)) {
        rb.setDamping(BulletDamping(r.drag), BulletDamping(r.angularDrag));
        b.drag = r.drag;
        b.angularDrag = r.angularDrag;
    }
    const Vec3 g = r.useGravity ? gravity_ : Vec3::zero();
    // Handed over only on a change, since waking the body at each step would never let it sleep.
    if (!(g == b.gravity)) {
        rb.setGravity(ToBt(g));
        rb.activate(true);  // a waiting ball asleep in the air falls when its gravity comes on
        b.gravity = g;
    }
    if (r.constraints != b.constraints) {
        const uint32_t k = r.constraints;
        rb.setLinearFactor(btVector3(k & kFreezePositionX ? 0.0f : 1.0f, k & kFreezePositionY ? 0.0f : 1.0f,
                                     k & kFreezePositionZ ? 0.0f : 1.0f));
        rb.setAngularFactor(btVector3(k & kFreezeRotationX ? 0.0f : 1.0f, k & kFreezeRotationY ? 0.0f : 1.0f,
                                      k & kFreezeRotationZ ? 0.0f : 1.0f));
        b.constraints = k;
    }
    // The limit must not be negative: CapAngular squares it for the test but scales by its plain
    // value, which would reverse the spin. A non-finite limit becomes 7.
    b.maxAngularVelocity = std::max(0.0f, Finite(r.maxAngularVelocity, 7.0f));
}

// Moves the body at once and leaves its velocity as it is. Storing the pose in synced keeps the
// next step from seeing the same move again.
void World::Teleport(BodyRec& b, const Pose& pose) {
    btRigidBody& rb = *b.rb;
    rb.setCenterOfMassTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
    rb.activate(true);
    if (b.object.inWorld) world_->updateSingleAabb(&rb);
    b.synced = pose;
}

void World::ApplyPending(BodyRec& b) {
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.rb;
    if (Access::HasMovePosition(r) || Access::HasMoveRotation(r)) {
        // A request for only one of position and rotation keeps the other from the current pose.
        // Step teleports first, so this already includes a transform the game changed since the
        // last step.
        const btTransform from = rb.getWorldTransform();
        btTransform to = from;
        if (Access::HasMovePosition(r)) to.setOrigin(ToBt(Access::MovePosition(r)));
        if (Access::HasMoveRotation(r)) to.setRotation(ToBt(Access::MoveRotation(r)).normalized());
        Access::HasMovePosition(r) = false;
        Access::HasMoveRotation(r) = false;
        if (b.kinematic) {
            b.moving = true;  // advanced a share at every sub-step: Bullet reads its speed from that
            b.moveFrom = from;
            b.moveTo = to;
        } else {
            rb.setCenterOfMassTransform(to);
            rb.activate(true);
        }
        b.wrote = true;
    }
    if (Access::HasPending(r)) {
        if (!b.kinematic) {
            // Momentum is divided by the mass and velocity is added as it is: a momentum of 2 on a
            // mass of 0.5 plus a velocity of 1 gives 5 along that axis. No time step appears, so
            // the stored values must already include it.
            btVector3 dv = ToBt(Access::Momentum(r)) * rb.getInvMass() + ToBt(Access::Velocity(r));
            btVector3 dw = rb.getInvInertiaTensorWorld() * ToBt(Access::AngularMomentum(r)) +
                           ToBt(Access::AngularVelocity(r));
            rb.setLinearVelocity(rb.getLinearVelocity() + dv * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() + dw * rb.getAngularFactor());
            rb.activate(true);
        }
        // Cleared for a kinematic body too, which drops them; kept, they would all act at once
        // when it turned dynamic.
        Access::Momentum(r) = {};
        Access::Velocity(r) = {};
        Access::AngularMomentum(r) = {};
        Access::AngularVelocity(r) = {};
        Access::HasPending(r) = false;
    }
    if (!b.kinematic) CapAngular(rb, b.maxAngularVelocity);
}

void World::Step() {
    if (stepping_ || delivering_) return;
    stepping_ = true;
    // The game's changes since the last step.
    SweepDead();
    // The checks only mark what changed. FlushStructure must follow them, so that the loop below
    // meets bodies that are complete and in the world.
    CheckColliders();
    CheckBodies();
    FlushStructure();
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.object.inWorld) continue;
        ApplySettings(b);
        if (!b.current.SamePlace(b.synced)) Teleport(b, b.current);
        ApplyPending(b);
        const int layer = LayerOf(b.comp->gameObject());
        if (layer != b.object.layer) {
            b.object.layer = layer;
            Refilter(b.object);
        }
    }
    // The sub-steps.
    const float h = kStep / static_cast<float>(subSteps_);
    for (int k = 0; k < subSteps_; ++k) {
        for (auto& bp : bodies_) {
            BodyRec& b = *bp;
            if (!b.object.inWorld) continue;
            if (b.moving) {
                // With four sub-steps t is 0.25, 0.5, 0.75 and 1, so the last one ends at the
                // target. Only the world transform is set, because Bullet measures a kinematic
                // body's speed as the change from its last interpolation transform.
                const float t = static_cast<float>(k + 1) / static_cast<float>(subSteps_);
                btTransform x;
                x.setOrigin(b.moveFrom.getOrigin().lerp(b.moveTo.getOrigin(), t));
                x.setRotation(b.moveFrom.getRotation().slerp(b.moveTo.getRotation(), t));
                b.rb->setWorldTransform(x);
            }
            // Saved before the solver changes it; AfterSubStep gives it to the events as the
            // velocity of the approach.
            b.preVelocity = b.rb->getLinearVelocity();
            if (!b.riders.empty()) PlaceRiders(b);
        }
        // A maximum of 0 sub-steps makes Bullet take exactly one tick of length h, with no time
        // carried over to the next call.
        world_->stepSimulation(h, 0, h);
    }
    // Transforms are written before the events, so callbacks see the new places. stepping_ is off
    // by then, so they may raycast, while delivering_ still holds back a nested Step.
    WriteBack();
    ++steps_;
    stepping_ = false;
    Deliver();
}

void World::AfterSubStep() {
    for (auto& b : bodies_)
        if (b->object.inWorld && !b->kinematic) CapAngular(*b->rb, b->maxAngularVelocity);

    // Touching pairs of colliders, from the manifolds; new ones are enters, in manifold order.
    ++subStep_;
    touchingNow_.clear();
    const auto byKey = [](const Touch& t, uint64_t key) { return t.key < key; };
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const auto* oa = static_cast<const ObjectRec*>(m->getBody0()->getUserPointer());
        const auto* ob = static_cast<const ObjectRec*>(m->getBody1()->getUserPointer());
        if (!oa || !ob) continue;
        const bool trigger = oa->trigger || ob->trigger;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            const float d = p.getDistance();
            if (d > kKeepTouching) continue;
            ColliderRec* ca = oa->ColliderAt(p.m_index0);
            ColliderRec* cb = ob->ColliderAt(p.m_index1);
            if (!ca || !cb) continue;
            const uint64_t key = PairKey(ca->id, cb->id);
            auto found = std::lower_bound(touching_.begin(), touching_.end(), key, byKey);
            const bool was = found != touching_.end() && found->key == key;
            // The solver may answer a bounce while the surfaces are still a hair apart, so a point
            // it pushed on is a touch as much as an overlapping one.
            const bool touches = d <= 0 || (!trigger && p.getAppliedImpulse() > 0);
            // A point at 0.004 with no impulse keeps a known pair touching but does not start a
            // new one; a point at 0.02 was skipped above in either case.
            if (!was && !touches) continue;
            // A pair can have several contact points, but it counts once per sub-step, and the
            // first that qualifies becomes the event's point.
            if (std::find(touchingNow_.begin(), touchingNow_.end(), key) != touchingNow_.end()) continue;
            touchingNow_.push_back(key);
            if (was) continue;
            PendingEvent e;
            e.trigger = trigger;
            e.a = ca->comp;
            e.b = cb->comp;
            e.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // A static object has no body and counts as still; a riding trigger takes its body's
            // velocity.
            e.velocityA = oa->body ? FromBt(oa->body->preVelocity) : Vec3::zero();
            e.velocityB = ob->body ? FromBt(ob->body->preVelocity) : Vec3::zero();
            events_.push_back(std::move(e));
        }
    }
    // New pairs are appended behind the sorted part, so the binary search stays within the first
    // known entries. Its bounds are taken anew on each pass because push_back may move the
    // storage. The sort afterwards restores the order that the next sub-step's lower_bound needs.
    const size_t known = touching_.size();
    for (uint64_t key : touchingNow_) {
        auto it = std::lower_bound(touching_.begin(), touching_.begin() + static_cast<std::ptrdiff_t>(known), key, byKey);
        if (it != touching_.begin() + static_cast<std::ptrdiff_t>(known) && it->key == key)
            it->last = subStep_;
        else
            touching_.push_back({key, subStep_});
    }
    std::sort(touching_.begin(), touching_.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
    // A pair last seen at sub-step 10 survives 11 and 12, so a contact at 13 still continues it.
    // If 13 passes without one the entry goes, 3 being more than the grace, and a contact at 14 is
    // a new enter.
    std::erase_if(touching_, [this](const Touch& t) { return subStep_ - t.last > kTouchGrace; });
}

void World::WriteBack() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.object.inWorld) continue;
        // A sleeping body has not moved, so its transform is left alone, as is that of a kinematic
        // body with no move requested.
        const bool write = b.wrote || b.moving || (!b.kinematic && b.rb->isActive());
        if (!write) continue;
        const btTransform& t = b.moving ? b.moveTo : b.rb->getWorldTransform();
        GameObject* go = b.comp->gameObject();
        Transform& tr = go->transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        // Read back rather than copied from Bullet: under a parent, converting to local values and
        // back can change the last bits, and SamePlace compares exactly. The next step could
        // otherwise take this write for a move by the game.
        b.synced = WorldPose(*go);
        b.moving = false;
        b.wrote = false;
    }
}

void World::Deliver() {
    if (events_.empty()) return;
    delivering_ = true;
    std::vector<PendingEvent> batch;
    batch.swap(events_);
    for (const PendingEvent& e : batch) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.a : e.b).get();
            Collider* other = (side == 0 ? e.b : e.a).get();
            // Checked again for each side: if the first side's callbacks destroyed or disabled
            // either collider, the second side hears nothing.
            if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) break;
            Ref<GameObject> own = self->gameObject();
            Rigidbody* body = self->attachedRigidbody();
            // Null when the body sits on the collider's own object, so that the same components
            // are not called twice.
            Ref<GameObject> bodyObject = body && body->gameObject() != self->gameObject() ? body->gameObject() : nullptr;
            Ref<Collider> otherRef = other;
            if (e.trigger) {
                auto call = [&otherRef](Component& c) {
                    if (Collider* o = otherRef.get()) c.OnTriggerEnter(*o);
                };
                SendTo(engine_, own, "OnTriggerEnter", call);
                SendTo(engine_, bodyObject, "OnTriggerEnter", call);
            } else {
                Collision col;
                GameObject* reported = ReportedObject(*other);
                col.other = reported;
                col.otherTag = reported->tag();
                // Other minus self: a ball falling at (0, -6, 0) onto a static floor hears (0, 6,
                // 0), and the floor's components hear (0, -6, 0).
                col.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                col.point = e.point;
                auto call = [&col](Component& c) { c.OnCollisionEnter(col); };
                SendTo(engine_, own, "OnCollisionEnter", call);
                SendTo(engine_, bodyObject, "OnCollisionEnter", call);
            }
        }
    }
    delivering_ = false;
    batch.clear();
    if (events_.empty()) events_.swap(batch);  // keep the storage for the next step
}

// ---- filtering ----

bool World::ShouldCollide(const ObjectRec& a, const ObjectRec& b) const {
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;  // a body and the triggers riding on it
    const bool aMoves = a.kind != ObjectRec::Kind::Static, bMoves = b.kind != ObjectRec::Kind::Static;
    if (!aMoves && !bMoves) return false;
    // Solid contacts need something that can be pushed.
    if (!a.trigger && !b.trigger && !a.Dynamic() && !b.Dynamic()) return false;
    // IgnoreLayerCollision changes both directions of the mask, so one lookup answers for either
    // order of a and b.
    if (!((layerMask_[a.layer] >> b.layer) & 1u)) return false;
    // One ignored pair of colliders keeps the two whole objects apart, since Bullet pairs objects
    // and not their parts. An ignored pair adds one to the count on each side, so a zero on either
    // side rules it out without a search.
    if (a.ignoreCount > 0 && b.ignoreCount > 0 && !ignored_.empty()) {
        for (const ColliderRec* ca : a.colliders)
            for (const ColliderRec* cb : b.colliders)
                if (ignored_.count(PairKey(ca->id, cb->id))) return false;
    }
    return true;
}

// Brings one pair in line with ShouldCollide after a rule changed, as Bullet would not ask again
// for a pair it holds. A wanted pair is added only if the boxes overlap now; otherwise the
// broadphase makes it when they meet. Removing a pair also drops its contacts.
void World::RefilterPair(ObjectRec& a, ObjectRec& b) {
    if (&a == &b || !a.inWorld || !b.inWorld) return;
    btBroadphaseProxy* pa = a.object->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.object->getBroadphaseHandle();
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    const bool want = ShouldCollide(a, b) && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
    btBroadphasePair* existing = cache->findPair(pa, pb);
    if (want && !existing)
        cache->addOverlappingPair(pa, pb);
    else if (!want && existing)
        cache->removeOverlappingPair(pa, pb, dispatcher_.get());
}

void World::Refilter(ObjectRec& o) {
    for (auto& b : bodies_) RefilterPair(o, b->object);
    for (auto& c : colliders_)
        if (c->ownObject) RefilterPair(o, c->own);
}

void World::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    ColliderRec* ra = Access::Rec(*a);
    ColliderRec* rb = Access::Rec(*b);
    if (!ra || !rb) {
        engine_.log().Write("Physics: IgnoreCollision on a collider that is not in the physics world; nothing done");
        return;
    }
    const uint64_t key = PairKey(ra->id, rb->id);
    if (ignore) {
        // Ignoring a pair twice counts once, so a single call with ignore false undoes it and the
        // counts match the pairs in the set.
        if (!ignored_.insert(key).second) return;
        ++ra->ignoreCount;
        ++rb->ignoreCount;
    } else {
        if (!ignored_.erase(key)) return;
        --ra->ignoreCount;
        --rb->ignoreCount;
    }
    // The sums must be fresh before RefilterPair, because ShouldCollide reads them. An object not
    // built yet is null here and meets the rule when it enters the world.
    ObjectRec* oa = OwnerObject(*ra);
    ObjectRec* ob = OwnerObject(*rb);
    if (oa) RefreshIgnoreCount(*oa);
    if (ob) RefreshIgnoreCount(*ob);
    if (oa && ob) RefilterPair(*oa, *ob);
}

bool World::IsIgnoring(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    const ColliderRec* ra = Access::Rec(const_cast<Collider&>(*a));
    const ColliderRec* rb = Access::Rec(const_cast<Collider&>(*b));
    return ra && rb && ignored_.count(PairKey(ra->id, rb->id)) > 0;
}

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        engine_.log().Write("Physics: IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                            "): layers are 0 to 31; nothing done");
        return;
    }
    const uint32_t before = layerMask_[a];
    if (ignore) {
        // Both directions change together: for layers 3 and 5 this clears bit 5 of mask 3 and bit
        // 3 of mask 5.
        layerMask_[a] &= ~(1u << b);
        layerMask_[b] &= ~(1u << a);
    } else {
        layerMask_[a] |= 1u << b;
        layerMask_[b] |= 1u << a;
    }
    if (before == layerMask_[a]) return;
    std::vector<ObjectRec*> all;
    for (auto& body : bodies_) all.push_back(&body->object);
    for (auto& c : colliders_)
        if (c->ownObject) all.push_back(&c->own);
    // Visits each unordered pair once and retests those that join the two layers. With a equal to
    // b these are the pairs inside one layer.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if ((all[i]->layer == a && all[j]->layer == b) || (all[i]->layer == b && all[j]->layer == a))
                RefilterPair(*all[i], *all[j]);
}

bool World::LayersIgnored(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !((layerMask_[a] >> b) & 1u);
}

bool World::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool hitTriggers) {
    if (stepping_) return false;
    const float len = direction.length();
    // The negated comparisons also turn away NaN. An infinite maxDistance passes and is cut to 1e6
    // below.
    if (!(len > 1e-9f) || !(maxDistance > 0) || !IsFinite(origin) || !IsFinite(direction)) return false;
    FlushStructure();
    const float reach = std::min(maxDistance, 1e6f);
    // The direction need not have length 1: (0, 0, 2) with a reach of 10 is multiplied by 5 and
    // ends 10 units away.
    const Vec3 to = origin + direction * (reach / len);
    RayCallback cb(ToBt(origin), ToBt(to), hitTriggers);
    world_->rayTest(ToBt(origin), ToBt(to), cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        const auto* rec = static_cast<const ObjectRec*>(cb.m_collisionObject->getUserPointer());
        const ColliderRec* c = rec ? rec->ColliderAt(cb.child) : nullptr;
        hit->collider = c ? c->comp : nullptr;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        // The fraction runs from 0 to 1 along the ray, so 0.25 of a reach of 10 is 2.5.
        hit->distance = cb.m_closestHitFraction * reach;
    }
    return true;
}

}  // namespace engine::physics_internal
